#include "duelpick/screen_texts.h"

namespace duelpick {

// Every caption is the game's usual name in that language, its three words apart as the Russian one's.
const std::array<ScreenTexts, rules::kLanguages.size()> kScreenTexts = {{
    {"ru", "КАМЕНЬ НОЖНИЦЫ БУМАГА",
     "Камень-ножницы-бумага (мышь)", "Камень, ножницы, бумага на двоих",
     "Камень, ножницы, бумага вдвоём, по очереди с одной мышью"},
    {"en", "ROCK PAPER SCISSORS",
     "Duelpick", "Rock, Paper, Scissors for Two",
     "Play rock, paper, scissors with a friend, taking turns with one mouse"},
    {"de", "SCHERE STEIN PAPIER",
     "Schere-Stein-Papier (Maus)", "Schere, Stein, Papier zu zweit",
     "Schere, Stein, Papier mit einem Freund spielen, abwechselnd an einer Maus"},
    {"fr", "PIERRE FEUILLE CISEAUX",
     "Pierre-feuille-ciseaux (souris)", "Pierre, feuille, ciseaux à deux",
     "Jouez à pierre, feuille, ciseaux avec un ami, chacun son tour avec une seule souris"},
    {"es", "PIEDRA PAPEL TIJERA",
     "Piedra, papel o tijera (ratón)", "Piedra, papel o tijera para dos",
     "Juega a piedra, papel o tijera con un amigo, por turnos con un solo ratón"},
    {"it", "SASSO CARTA FORBICE",
     "Sasso-carta-forbice (mouse)", "Sasso, carta, forbice in due",
     "Gioca a sasso, carta, forbice con un amico, a turno con un solo mouse"},
    {"pt", "PEDRA PAPEL TESOURA",
     "Pedra-papel-tesoura (mouse)", "Pedra, papel, tesoura a dois",
     "Jogue pedra, papel, tesoura com um amigo, alternando com um só mouse"},
    {"pl", "PAPIER KAMIEŃ NOŻYCE",
     "Papier-kamień-nożyce (mysz)", "Papier, kamień, nożyce we dwoje",
     "Graj w papier, kamień, nożyce z przyjacielem, na zmianę jedną myszą"},
    {"uk", "КАМІНЬ НОЖИЦІ ПАПІР",
     "Камінь-ножиці-папір (миша)", "Камінь, ножиці, папір на двох",
     "Камінь, ножиці, папір удвох, по черзі з однією мишею"},
}};

}  // namespace duelpick
