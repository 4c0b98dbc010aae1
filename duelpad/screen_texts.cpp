#include "duelpad/screen_texts.h"

#include <string>

namespace duelpad {

const forms::AnsiString& TitleText() {
  static const forms::AnsiString text = " Enter - GAME ";
  return text;
}

const forms::AnsiString& KeyLegendText() {
  // Five spaces, Z, three spaces, X, three spaces, C, 39 spaces, 1, three spaces, 2, three spaces, 3,
  // one space.
  static const forms::AnsiString text = std::string(5, ' ') + "Z   X   C" + std::string(39, ' ') + "1   2   3 ";
  return text;
}

const forms::AnsiString& NotMovedMark() {
  static const forms::AnsiString text = forms::Utf8ToAnsi("НЕ СХОДИЛ");
  return text;
}

}  // namespace duelpad
