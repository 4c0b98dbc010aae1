#include "duelpad/screen_texts.h"

#include <string>

namespace duelpad {

// Every caption is the game's usual name in that language, its three words joined by hyphens as the
// Russian one is, then the Russian caption's 14 spaces.
// clang-format off
const std::array<ScreenTexts, rules::kLanguages.size()> kScreenTexts = {{
    {"ru", "КАМЕНЬ-НОЖНИЦЫ-БУМАГА              ", "НЕ СХОДИЛ",
     "Камень-ножницы-бумага (клавиатура)", "Камень, ножницы, бумага на двоих",
     "Камень, ножницы, бумага вдвоём за одной клавиатурой"},
    {"en", "ROCK-PAPER-SCISSORS              ",   "NO MOVE",
     "Duelpad", "Rock, Paper, Scissors for Two",
     "Play rock, paper, scissors with a friend at one keyboard"},
    {"de", "SCHERE-STEIN-PAPIER              ",   "KEIN ZUG",
     "Schere-Stein-Papier (Tastatur)", "Schere, Stein, Papier zu zweit",
     "Schere, Stein, Papier mit einem Freund an einer Tastatur spielen"},
    {"fr", "PIERRE-FEUILLE-CISEAUX              ", "PAS JOUÉ",
     "Pierre-feuille-ciseaux (clavier)", "Pierre, feuille, ciseaux à deux",
     "Jouez à pierre, feuille, ciseaux avec un ami sur un seul clavier"},
    {"es", "PIEDRA-PAPEL-TIJERA              ",   "NO JUGÓ",
     "Piedra, papel o tijera (teclado)", "Piedra, papel o tijera para dos",
     "Juega a piedra, papel o tijera con un amigo en un solo teclado"},
    {"it", "SASSO-CARTA-FORBICE              ",   "NON GIOCA",
     "Sasso-carta-forbice (tastiera)", "Sasso, carta, forbice in due",
     "Gioca a sasso, carta, forbice con un amico su una sola tastiera"},
    {"pt", "PEDRA-PAPEL-TESOURA              ",   "NÃO JOGOU",
     "Pedra-papel-tesoura (teclado)", "Pedra, papel, tesoura a dois",
     "Jogue pedra, papel, tesoura com um amigo num só teclado"},
    {"pl", "PAPIER-KAMIEŃ-NOŻYCE              ",  "BRAK RUCHU",
     "Papier-kamień-nożyce (klawiatura)", "Papier, kamień, nożyce we dwoje",
     "Graj w papier, kamień, nożyce z przyjacielem przy jednej klawiaturze"},
    {"uk", "КАМІНЬ-НОЖИЦІ-ПАПІР              ",   "НЕ ПОХОДИВ",
     "Камінь-ножиці-папір (клавіатура)", "Камінь, ножиці, папір на двох",
     "Камінь, ножиці, папір удвох за однією клавіатурою"},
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
