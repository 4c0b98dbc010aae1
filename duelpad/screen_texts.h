// The fixed texts of the keyboard edition's window, in code page 1251.
#pragma once

#include "forms/core/ansi_string.h"

namespace duelpad {

// " Enter - GAME ": 14 characters.
const forms::AnsiString& TitleText();
// The key legend, 63 characters: Z X C under the left player's side, 1 2 3 under the right's.
const forms::AnsiString& KeyLegendText();
// "НЕ СХОДИЛ", shown for a player who pressed no choice key.
const forms::AnsiString& NotMovedMark();

}  // namespace duelpad
