#include "rules/words.h"

namespace rules {

// clang-format off
const std::array<Words, kLanguages.size()> kWords = {{
    {"ru", "КАМЕНЬ", "НОЖНИЦЫ", "БУМАГА",
     "Слева ", "Справа ", ", справа ",
     "Выиграл левый игрок.", "Выиграл правый игрок.", "Ничья.", "Игра не засчитана.",
     " Счёт: левый ", ", правый "},
    {"en", "ROCK", "SCISSORS", "PAPER",
     "Left ", "Right ", ", right ",
     "The left player won.", "The right player won.", "A draw.", "The game was not judged.",
     " Score: left ", ", right "},
    {"de", "STEIN", "SCHERE", "PAPIER",
     "Links ", "Rechts ", ", rechts ",
     "Der linke Spieler hat gewonnen.", "Der rechte Spieler hat gewonnen.", "Unentschieden.",
     "Das Spiel wurde nicht gewertet.",
     " Stand: links ", ", rechts "},
    {"fr", "PIERRE", "CISEAUX", "FEUILLE",
     "À gauche ", "À droite ", ", à droite ",
     "Le joueur de gauche a gagné.", "Le joueur de droite a gagné.", "Égalité.", "La partie ne compte pas.",
     " Score : gauche ", ", droite "},
    {"es", "PIEDRA", "TIJERA", "PAPEL",
     "Izquierda ", "Derecha ", ", derecha ",
     "Ganó el jugador de la izquierda.", "Ganó el jugador de la derecha.", "Empate.", "La partida no cuenta.",
     " Marcador: izquierda ", ", derecha "},
    {"it", "SASSO", "FORBICE", "CARTA",
     "Sinistra ", "Destra ", ", destra ",
     "Ha vinto il giocatore di sinistra.", "Ha vinto il giocatore di destra.", "Pareggio.",
     "La partita non è valida.",
     " Punteggio: sinistra ", ", destra "},
    {"pt", "PEDRA", "TESOURA", "PAPEL",
     "Esquerda ", "Direita ", ", direita ",
     "Ganhou o jogador da esquerda.", "Ganhou o jogador da direita.", "Empate.", "O jogo não conta.",
     " Pontuação: esquerda ", ", direita "},
    {"pl", "KAMIEŃ", "NOŻYCE", "PAPIER",
     "Po lewej ", "Po prawej ", ", po prawej ",
     "Wygrał lewy gracz.", "Wygrał prawy gracz.", "Remis.", "Gra się nie liczy.",
     " Wynik: lewy ", ", prawy "},
    {"uk", "КАМІНЬ", "НОЖИЦІ", "ПАПІР",
     "Ліворуч ", "Праворуч ", ", праворуч ",
     "Виграв лівий гравець.", "Виграв правий гравець.", "Нічия.", "Гру не зараховано.",
     " Рахунок: лівий ", ", правий "},
}};
// clang-format on

}  // namespace rules
