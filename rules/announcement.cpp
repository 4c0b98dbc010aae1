#include "rules/announcement.h"

namespace rules {

namespace {

using forms::AnsiString;
using forms::Utf8ToAnsi;

AnsiString Trimmed(const AnsiString& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == AnsiString::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

AnsiString ResultWords(const AnsiString& sign) {
  if (sign == ">") return Utf8ToAnsi("Выиграл левый игрок.");
  if (sign == "<") return Utf8ToAnsi("Выиграл правый игрок.");
  if (sign == "=") return Utf8ToAnsi("Ничья.");
  return Utf8ToAnsi("Игра не засчитана.");
}

}  // namespace

AnsiString RevealAnnouncement(const AnsiString& left, const AnsiString& right, const AnsiString& sign,
                              const GameState& state) {
  AnsiString sides;
  if (!Trimmed(left).empty()) sides = Utf8ToAnsi("Слева ") + Trimmed(left);
  if (!Trimmed(right).empty()) {
    sides += sides.empty() ? Utf8ToAnsi("Справа ") : Utf8ToAnsi(", справа ");
    sides += Trimmed(right);
  }
  AnsiString text;
  if (!sides.empty()) text = sides + ". ";
  text += ResultWords(sign);
  text += Utf8ToAnsi(" Счёт: левый ") + forms::IntToStr(state.LeftScore) + Utf8ToAnsi(", правый ") +
          forms::IntToStr(state.RightScore) + ".";
  return text;
}

AnsiString RevealAnnouncement(const GameState& state) {
  return RevealAnnouncement(state.LeftLabel, state.RightLabel, state.ResultSign, state);
}

}  // namespace rules
