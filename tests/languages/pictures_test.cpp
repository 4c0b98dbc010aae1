// Both games in English and German, chosen as the program chooses (the platform's user languages), drawn
// with Wine's Tahoma: the screens are the pictures in pictures/, the caption and the announcements are the
// language's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "forms/freetype/freetype_engine.h"
#include "forms/headless/headless.h"
#include "rules/language.h"
#include "tests/duelpad/duelpad_fixture.h"
#include "tests/duelpick/duelpick_fixture.h"
#include "tests/support/expected_picture.h"

namespace {

using namespace forms;

const std::filesystem::path kPictures = std::filesystem::path(DUEL_SOURCE_DIR) / "tests" / "languages" / "pictures";

// Wine's Tahoma, the face every picture here is drawn with.
struct WineTahoma {
  text::FreeTypeEngine engine{{text::FaceCandidate{text::kWineTahomaPath, 0, "fonts-wine"}}};
};

// What main does before it makes the window: the platform's languages, the first with texts.
void ChooseAsTheProgramDoes(const std::vector<std::string>& user_languages) {
  headless::SetUserLanguages(user_languages);
  rules::UseLanguage(rules::ChooseLanguage(UserLanguages()));
}

struct Spoken {
  const char* language;
  const char* duelpad_caption;
  const char* duelpick_caption;
  std::vector<std::string> duelpad_announcements;
  const char* duelpick_announcement;
};

const Spoken kSpoken[] = {
    {"en", "ROCK-PAPER-SCISSORS              ", "ROCK PAPER SCISSORS",
     {"Left ROCK, right SCISSORS. The left player won. Score: left 1, right 0.",
      "Left NO MOVE, right NO MOVE. The game was not judged. Score: left 1, right 0."},
     "Left ROCK, right SCISSORS. The left player won. Score: left 1, right 0."},
    {"de", "SCHERE-STEIN-PAPIER              ", "SCHERE STEIN PAPIER",
     {"Links STEIN, rechts SCHERE. Der linke Spieler hat gewonnen. Stand: links 1, rechts 0.",
      "Links KEIN ZUG, rechts KEIN ZUG. Das Spiel wurde nicht gewertet. Stand: links 1, rechts 0."},
     "Links STEIN, rechts SCHERE. Der linke Spieler hat gewonnen. Stand: links 1, rechts 0."},
};

struct LanguagePictures : ::testing::Test {
  ~LanguagePictures() override { rules::UseLanguage(rules::kRussian); }
};

// duelpad: a judged game (left rock, right scissors), then a game in which nobody pressed a key.
TEST_F(LanguagePictures, DuelpadSpeaksTheChosenLanguage) {
  for (const Spoken& spoken : kSpoken) {
    SCOPED_TRACE(spoken.language);
    headless::Session session("duelpad");
    duelpad::ResetProgramState();
    ChooseAsTheProgramDoes({spoken.language});
    WineTahoma face;
    ASSERT_TRUE(face.engine.DrawsTahoma()) << "Wine's Tahoma is missing: " << text::kWineTahomaPath
                                           << " (Debian's fonts-wine)";
    testing_support::StartWithFace(duelpad::Form1, &face.engine);
    EXPECT_EQ(headless::WindowDefinition().caption_utf8, spoken.duelpad_caption);
    headless::PressKey(VK_RETURN);
    headless::PressKey('Z');
    headless::PressKey(VK_NUMPAD2);
    headless::Advance(6900);
    const std::string name = std::string("duelpad-") + spoken.language;
    EXPECT_EQ(testing_support::DifferenceFromPicture(headless::Screen(), kPictures / (name + "-reveal.bmp")), "");
    headless::PressKey(VK_RETURN);
    headless::Advance(6900);
    EXPECT_EQ(testing_support::DifferenceFromPicture(headless::Screen(), kPictures / (name + "-no-move.bmp")), "");
    EXPECT_EQ(headless::Announcements(), spoken.duelpad_announcements);
  }
}

// duelpick: the left player opens, picks the rock, the right player the scissors.
struct DuelpickLanguagePictures : duelpick_test::DuelpickFixture {
  ~DuelpickLanguagePictures() override { rules::UseLanguage(rules::kRussian); }
};

TEST_F(DuelpickLanguagePictures, DuelpickSpeaksTheChosenLanguage) {
  for (const Spoken& spoken : kSpoken) {
    SCOPED_TRACE(spoken.language);
    headless::Session session("duelpick");
    duelpick::ResetProgramState();
    WritePicture(duelpick_test::ReadBytes(duelpick_test::kRealPicture));
    ChooseAsTheProgramDoes({spoken.language});
    WineTahoma face;
    ASSERT_TRUE(face.engine.DrawsTahoma()) << "Wine's Tahoma is missing: " << text::kWineTahomaPath
                                           << " (Debian's fonts-wine)";
    testing_support::StartWithFace(duelpick::Form1, &face.engine);
    EXPECT_EQ(headless::WindowDefinition().caption_utf8, spoken.duelpick_caption);
    for (const auto& [x, y] : {std::pair{195, 390}, std::pair{120, 300}, std::pair{500, 250}}) headless::Click(x, y);
    const std::string name = std::string("duelpick-") + spoken.language + "-reveal.bmp";
    EXPECT_EQ(testing_support::DifferenceFromPicture(headless::Screen(), kPictures / name), "");
    EXPECT_EQ(headless::Announcements(), std::vector<std::string>{spoken.duelpick_announcement});
  }
}

}  // namespace
