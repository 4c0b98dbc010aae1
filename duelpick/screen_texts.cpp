#include "duelpick/screen_texts.h"

namespace duelpick {

// Every caption is the game's usual name in that language, its three words apart as the Russian one's.
const std::array<ScreenTexts, rules::kLanguages.size()> kScreenTexts = {{
    {"ru", "КАМЕНЬ НОЖНИЦЫ БУМАГА"},
    {"en", "ROCK PAPER SCISSORS"},
    {"de", "SCHERE STEIN PAPIER"},
    {"fr", "PIERRE FEUILLE CISEAUX"},
    {"es", "PIEDRA PAPEL TIJERA"},
    {"it", "SASSO CARTA FORBICE"},
    {"pt", "PEDRA PAPEL TESOURA"},
    {"pl", "PAPIER KAMIEŃ NOŻYCE"},
    {"uk", "КАМІНЬ НОЖИЦІ ПАПІР"},
}};

}  // namespace duelpick
