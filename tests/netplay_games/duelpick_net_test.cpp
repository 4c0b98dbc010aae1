// The mouse edition across two screens: whole games through an in-process referee, the opener picking
// first on either screen, a missing opening that leaves the game open, and the program's screen against
// the other player's.
#include <gtest/gtest.h>

#include <sstream>

#include "duelpick/choice_presses.h"
#include "duelpick/netplay_rules.h"
#include "netgame/gestures.h"
#include "netgame/net_game.h"
#include "tests/duelpick/duelpick_fixture.h"
#include "tests/netplay_games/referee.h"
#include "tests/netplay_games/two_screens.h"

namespace {

using namespace forms;
using namespace netplay_games_test;
using netplay::Gesture;
using Status = netplay::ClientSession::Status;

using Program = Recorded<duelpick::kNetRules>;  // the program's own actions, as its screen was given them

// Presses the middle of an area of the board, as a player would.
void ClickIn(const duelpick::ClickArea& area) {
  // PressInside gives a pad action whose point lies inside the area, and the headless backend
  // clicks at that point, so the click goes through the form's own mouse handling.
  const PadAction press = duelpick::PressInside(area);
  headless::Click(press.x, press.y);
}

// Clicks each pick area whose left code maps to `gesture`. Only left codes are compared, the side
// this screen plays in every round here. No area matching means no click at all.
void ClickOn(Gesture gesture) {
  for (const duelpick::PickArea& object : duelpick::kPickAreas) {
    if (netgame::GestureOf(object.left_code) == gesture) ClickIn(object.area);
  }
}

// The pad button that picks the object of `gesture`.
PadButton PadButtonFor(Gesture gesture) {
  // For each pad pick, takes the point its press would hit and looks for a pick area containing
  // it. The first press that lands on an area of `gesture` gives its face button. North is
  // returned only when no press lands on one.
  for (const duelpick::ChoicePress& pick : duelpick::kPickPresses) {
    const PadAction press = duelpick::PressInside(pick.area);
    for (const duelpick::PickArea& object : duelpick::kPickAreas) {
      if (object.area.Contains(press.x, press.y) && netgame::GestureOf(object.left_code) == gesture) {
        return pick.face_button;
      }
    }
  }
  return PadButton::North;
}

// Program::actions is static and shared by every test, so the constructor empties it and each test
// records only its own screen's actions.
struct DuelpickNet : duelpick_test::DuelpickFixture {
  DuelpickNet() { Program::actions.clear(); }

  // Declared before `game`, so it is destroyed after the game and its link peer stays registered
  // while the game exists.
  Referee referee;
  std::ostringstream out;
  // Receives each share link the game reports, one per line.
  std::unique_ptr<netgame::NetGame> game;
};

TEST_F(DuelpickNet, WholeGamesShowTheSameOnBothScreensWhoeverOpens) {
  StartWithRealPicture();
  // Program::rules records every action this screen is given before applying it, so the actions
  // can later be compared with the other session's.
  game = std::make_unique<netgame::NetGame>(*netgame::ParseCommandLine({"--create", "http://127.0.0.1:8080"}),
                                            Program::rules, duelpick::Form1,
                                            std::vector<TTimer*>{duelpick::Form1->Timer1},
                                            [this](const std::string& link) { out << link << '\n'; });
  game->Start();
  // Pump lets the link open and the room be created before ShareLink and room() are read.
  headless::Pump();
  EXPECT_TRUE(game->ShareLink().starts_with("http://127.0.0.1:8080/duelpick.html#room="))
      << game->ShareLink();
  // The other player joins through the referee. Only after this join is the session expected to be
  // Playing.
  referee.Join(netplay::Edition::Duelpick, game->Session().room());
  ASSERT_EQ(game->Session().status(), Status::Playing);

  // One game of the match. An empty `said` marks a round where nothing may be revealed.
  struct Round {
    const char* name;
    bool this_screen_opens;
    Gesture mine, theirs;
    bool their_opening_lost;  // the other player's opening never reaches the referee
    const char* said;
    bool by_pad = false;  // this screen's player opens and picks with a pad
  };
  // Scores carry over between rounds. Round 3 reveals nothing, so round 4 shows left 2. Round 6
  // has left rock against right paper, so the right side gets its first point.
  const Round rounds[] = {
      {"this screen opens and picks first", true, Gesture::Rock, Gesture::Scissors, false,
       "Слева КАМЕНЬ, справа НОЖНИЦЫ. Выиграл левый игрок. Счёт: левый 1, правый 0."},
      {"the other opens and picks first", false, Gesture::Paper, Gesture::Paper, false,
       "Слева БУМАГА, справа БУМАГА. Ничья. Счёт: левый 1, правый 0."},
      {"a missing opening reveals nothing and the game stays open", true, Gesture::Scissors, Gesture::Rock,
       true, ""},
      {"the same game picked again", true, Gesture::Scissors, Gesture::Paper, false,
       "Слева НОЖНИЦЫ, справа БУМАГА. Выиграл левый игрок. Счёт: левый 2, правый 0."},
      {"a pad opens and picks; the other's pad side does not matter", true, Gesture::Paper, Gesture::Rock,
       false, "Слева БУМАГА, справа КАМЕНЬ. Выиграл левый игрок. Счёт: левый 3, правый 0.", true},
      {"a pad picks after the other opened", false, Gesture::Rock, Gesture::Paper, false,
       "Слева КАМЕНЬ, справа БУМАГА. Выиграл правый игрок. Счёт: левый 3, правый 1.", true},
  };
  // Read before play, so that a fault's caption can be checked to begin with it and a dash.
  const std::string own_caption = AnsiToUtf8(duelpick::Form1->Caption);
  // Pad 2 opens and picks when this screen opens, and pad 1 picks after the other opened.
  headless::ConnectPad(1);
  headless::ConnectPad(2);  // plays right at one computer
  Reveals mine;
  std::vector<std::string> revealed;
  for (const Round& round : rounds) {
    // Replaced at the start of every round, so only the round marked `their_opening_lost` drops
    // the other player's reveal frames.
    referee.drop_from_other = [&](const std::string& frame) {
      return round.their_opening_lost && frame.find("\"reveal\"") != std::string::npos;
    };
    // The announcement count before the round, to check for exactly one new line, or none.
    const size_t said = headless::Announcements().size();
    if (round.this_screen_opens) {
      const size_t actions = Program::actions.size();
      ClickIn(duelpick::kRightStartBox);  // the other player's box opens nothing here
      // The right start box must leave this screen's actions unchanged.
      EXPECT_EQ(Program::actions.size(), actions) << round.name;
      if (round.by_pad) {
        headless::PressPadButton(2, PadButton::Start);
      } else {
        ClickIn(duelpick::kLeftStartBox);
      }
      EXPECT_EQ(duelpick::Starter, 1) << round.name;
      if (round.by_pad) {
        headless::PressPadButton(2, PadButtonFor(round.mine));
      } else {
        ClickOn(round.mine);
      }
      // The pick is held back until the reveal, so the program's pick handler has not run yet.
      EXPECT_EQ(duelpick::PickCount, 0) << round.name << ": the pick reached the handler before the reveal";
      referee.OtherChooses(round.theirs);
    } else {
      referee.OtherOpens();
      // Pump lets the program handle the other's opening before Starter is read.
      headless::Pump();
      EXPECT_EQ(duelpick::Starter, 2) << round.name;
      // A pick before the other player has chosen is dropped; the same pick is made again below.
      ClickOn(round.mine);  // not this screen's turn: dropped
      referee.OtherChooses(round.theirs);
      if (round.by_pad) {
        headless::PressPadButton(1, PadButtonFor(round.mine));
      } else {
        ClickOn(round.mine);
      }
    }
    headless::Pump();
    // The picture before time moves on, compared afterwards when nothing is revealed.
    const Frame before = headless::Screen();
    // Advances 3100 ms of virtual clock in 10 ms steps, so the referee's deadlines are handled on
    // the way.
    referee.Advance(3100);
    if (round.said[0] == '\0') {
      // Nothing revealed; the status says why, and the game is still open for new picks.
      EXPECT_EQ(headless::Announcements().size(), said) << round.name;
      EXPECT_TRUE(SamePixels(before, headless::Screen())) << round.name;
      EXPECT_EQ(game->Session().status(), Status::PeerFault) << round.name;
      // find returns 0 only when the caption begins with the program's own caption followed by a
      // dash.
      EXPECT_EQ(headless::WindowDefinition().caption_utf8.find(own_caption + " \u2014 "), 0u);
      EXPECT_EQ(duelpick::PickCount, 0) << round.name;
      // Skips Take and `revealed`, keeping the taken frames and round names paired one to one.
      continue;
    }
    ASSERT_EQ(headless::Announcements().size(), said + 1) << round.name;
    EXPECT_EQ(headless::Announcements().back(), round.said) << round.name;
    EXPECT_EQ(duelpick::PickCount, 3) << round.name;
    // Keeps this screen's picture and last announcement after the reveal, in the same order as
    // `revealed`.
    mine.Take();
    revealed.push_back(round.name);
  }
  // Describe turns both action lists into lines, so a mismatch shows the differing action.
  EXPECT_EQ(Describe(Program::actions), Describe(referee.other_actions));

  // The game goes before a fresh session starts. That session resets the program's globals and
  // replays the other player's actions through NetApply. After each reveal, its picture and words
  // must equal this screen's.
  game.reset();
  ExpectSameScreens(mine,
                    ShowOnAFreshScreen<duelpick::TForm1, duelpick::Form1, duelpick::ResetProgramState>(
                        "duelpick", referee.other_actions, &duelpick::NetApply),
                    revealed);
}

}  // namespace
