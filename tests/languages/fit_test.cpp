// Every language's texts in the places the games' own texts have, measured with Tahoma's widths at the
// sizes the games draw them at: each ends before what stands beside it on its line, and Tahoma (and so any
// stand-in, which takes Tahoma's advances) has every one of its characters.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "duelpad/screen_texts.h"
#include "duelpick/screen_texts.h"
#include "forms/core/ansi_string.h"
#include "forms/text_policy/tahoma_metrics.h"
#include "rules/labels.h"
#include "rules/language.h"
#include "rules/words.h"

namespace {

using forms::AnsiString;

// The em height of a font size in points at 96 dpi, to the nearest pixel.
int Em(int points) { return (points * 96 + 36) / 72; }

// A text's width in Tahoma at `em`; fails the test for a character Tahoma's tables lack.
int TahomaWidth(const AnsiString& text, int em) {
  int width = 0;
  for (const char32_t c : forms::AnsiToUnicode(text)) {
    const std::optional<int> units = forms::tahoma::AdvanceUnits(c);
    EXPECT_TRUE(units.has_value()) << "no Tahoma advance for U+" << std::hex << static_cast<unsigned>(c);
    width += units ? forms::tahoma::ScaleToPixels(*units, em) : 0;
  }
  return width;
}

// A text drawn at `left` in font size `points` that must end at `limit` at the latest.
struct Place {
  const char* what;
  AnsiString text;
  int left;
  int points;
  int limit;
};

// The keyboard edition's reveal line: the words at 40 and 380, the mark at 30 and 370, in size 26; on the
// left the square begins at 250, on the right the client area ends at 617.
// The mouse edition's top line: the words at 80 and 390 in size 20; on the left the result sign begins at
// 295, on the right the right player's score at 550 (below ten games; further left with more).
std::vector<Place> Places() {
  const rules::ChoiceLabels keys = rules::KeyboardLabels();
  const rules::ChoiceLabels mouse = rules::MouseLabels();
  const AnsiString mark = duelpad::NotMovedMark();
  std::vector<Place> places;
  for (const auto& [what, word] : {std::pair{"rock", keys.Rock}, {"scissors", keys.Scissors}, {"paper", keys.Paper}}) {
    places.push_back({what, word, 40, 26, 250});
    places.push_back({what, word, 380, 26, 617});
  }
  places.push_back({"no move", mark, 30, 26, 250});
  places.push_back({"no move", mark, 370, 26, 617});
  for (const auto& [what, word] : {std::pair{"rock", mouse.Rock}, {"scissors", mouse.Scissors}, {"paper", mouse.Paper}}) {
    places.push_back({what, word, 80, 20, 295});
    places.push_back({what, word, 390, 20, 550});
  }
  return places;
}

TEST(LanguageFit, EveryLanguagesWordsEndBeforeWhatStandsBesideThem) {
  for (rules::Language language = 0; language < rules::kLanguages.size(); ++language) {
    rules::UseLanguage(language);
    for (const Place& place : Places()) {
      SCOPED_TRACE(std::string(rules::kLanguages[language]) + " " + place.what + " \"" +
                   forms::AnsiToUtf8(place.text) + "\" at " + std::to_string(place.left));
      EXPECT_LE(place.left + TahomaWidth(place.text, Em(place.points)), place.limit);
    }
  }
  rules::UseLanguage(rules::kRussian);
}

// Each table has its rows in the order of the languages, so that a row is found by the language's index.
TEST(LanguageFit, EveryTableHasOneRowALanguageInOrder) {
  for (rules::Language language = 0; language < rules::kLanguages.size(); ++language) {
    EXPECT_EQ(rules::kWords[language].language, rules::kLanguages[language]);
    EXPECT_EQ(duelpad::kScreenTexts[language].language, rules::kLanguages[language]);
    EXPECT_EQ(duelpick::kScreenTexts[language].language, rules::kLanguages[language]);
  }
}

}  // namespace
