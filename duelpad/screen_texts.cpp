#include "duelpad/screen_texts.h"

#include <string>

namespace duelpad {

// Every caption is the game's usual name in that language, its three words joined by hyphens as the
// Russian one is, then the Russian caption's 14 spaces.
// clang-format off
const std::array<ScreenTexts, rules::kLanguages.size()> kScreenTexts = {{
    {"ru", "КАМЕНЬ-НОЖНИЦЫ-БУМАГА              ", "НЕ СХОДИЛ"},
    {"en", "ROCK-PAPER-SCISSORS              ",   "NO MOVE"},
    {"de", "SCHERE-STEIN-PAPIER              ",   "KEIN ZUG"},
    {"fr", "PIERRE-FEUILLE-CISEAUX              ", "PAS JOUÉ"},
    {"es", "PIEDRA-PAPEL-TIJERA              ",   "NO JUGÓ"},
    {"it", "SASSO-CARTA-FORBICE              ",   "NON GIOCA"},
    {"pt", "PEDRA-PAPEL-TESOURA              ",   "NÃO JOGOU"},
    {"pl", "PAPIER-KAMIEŃ-NOŻYCE              ",  "BRAK RUCHU"},
    {"uk", "КАМІНЬ-НОЖИЦІ-ПАПІР              ",   "НЕ ПОХОДИВ"},
}};
// clang-format on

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

forms::AnsiString NotMovedMark() { return forms::Utf8ToAnsi(rules::InCurrentLanguage(kScreenTexts).not_moved); }

}  // namespace duelpad
