// The game state both editions keep, one instance per running program, owned by the edition's main
// window module. The rules keep no state of their own: they read and write this.
#pragma once

#include <cstdint>

#include "forms/core/ansi_string.h"

namespace rules {

// One player's choice: 0 nothing chosen; left player 1 rock, 2 scissors, 3 paper; right player 4 rock,
// 5 scissors, 6 paper (the left code of the same choice plus 3).
using ChoiceCode = uint8_t;

inline constexpr ChoiceCode kNothing = 0;
inline constexpr ChoiceCode kLeftRock = 1, kLeftScissors = 2, kLeftPaper = 3;
inline constexpr ChoiceCode kRightRock = 4, kRightScissors = 5, kRightPaper = 6;

struct GameState {
  ChoiceCode LeftChoice = 0;
  ChoiceCode RightChoice = 0;
  int32_t LeftScore = 0;   // games the left player won
  int32_t RightScore = 0;  // games the right player won
  forms::AnsiString LeftLabel;   // words of the last revealed choices
  forms::AnsiString RightLabel;
  forms::AnsiString ResultSign;  // "=", ">" (left won) or "<" (right won) of the last judged game
};

}  // namespace rules
