/*
 * Builds the spoken sentence of a reveal from the current language's words. The sides named by
 * non-blank labels come first, then the result sentence picked by the sign, then both scores from
 * the state. Each word is passed through Utf8ToAnsi before it is joined.
 */
#include "rules/announcement.h"

#include "rules/words.h"

namespace rules {

namespace {

using forms::AnsiString;
using forms::Utf8ToAnsi;

// Strips spaces only at both ends; an empty or all-space text gives an empty string, because
// find_first_not_of then returns npos.
AnsiString Trimmed(const AnsiString& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == AnsiString::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

AnsiString ResultWords(const AnsiString& sign) {
  const Words& words = CurrentWords();
  if (sign == ">") return Utf8ToAnsi(words.left_won);
  if (sign == "<") return Utf8ToAnsi(words.right_won);
  if (sign == "=") return Utf8ToAnsi(words.draw);
  // Any other sign, the empty one included, reads as not judged.
  return Utf8ToAnsi(words.not_judged);
}

}  // namespace

AnsiString RevealAnnouncement(const AnsiString& left, const AnsiString& right, const AnsiString& sign,
                              const GameState& state) {
  const Words& words = CurrentWords();
  AnsiString sides;
  if (!Trimmed(left).empty()) sides = Utf8ToAnsi(words.left_side) + Trimmed(left);
  if (!Trimmed(right).empty()) {
    // The joining form is used only after a left side: left "  КАМЕНЬ" and right "НОЖНИЦЫ" give
    // "Слева КАМЕНЬ, справа НОЖНИЦЫ".
    sides += sides.empty() ? Utf8ToAnsi(words.right_side) : Utf8ToAnsi(words.right_side_after);
    sides += Trimmed(right);
  }
  AnsiString text;
  if (!sides.empty()) text = sides + ". ";
  text += ResultWords(sign);
  text += Utf8ToAnsi(words.score_left) + forms::IntToStr(state.LeftScore) + Utf8ToAnsi(words.score_right) +
          forms::IntToStr(state.RightScore) + ".";
  return text;
}

AnsiString RevealAnnouncement(const GameState& state) {
  return RevealAnnouncement(state.LeftLabel, state.RightLabel, state.ResultSign, state);
}

}  // namespace rules
