// Where things are on the mouse edition's board: the fixed texts and the click areas, in client pixels.
#pragma once

#include "forms/core/ansi_string.h"
#include "rules/game_state.h"

namespace duelpick {

// The word in the middle of the start bar: seven spaces, GAME, five spaces (16 characters).
inline const forms::AnsiString kGameText = "       GAME     ";
// The mark in each start box.
inline const forms::AnsiString kStartMark = "*";

// An area whose bounds are all strict: a point on its border belongs to no area.
struct ClickArea {
  int left, top, right, bottom;
  bool Contains(int x, int y) const { return left < x && x < right && top < y && y < bottom; }
};

inline constexpr ClickArea kLeftStartBox{172, 370, 217, 410};
inline constexpr ClickArea kRightStartBox{412, 370, 457, 410};

// The three objects of the picture, and the code a pick of each gives either player.
struct PickArea {
  ClickArea area;
  rules::ChoiceCode left_code;
  rules::ChoiceCode right_code;
};

// In the order the press handler tests them: paper, rock, scissors.
inline constexpr PickArea kPickAreas[] = {
    {{220, 60, 400, 250}, rules::kLeftPaper, rules::kRightPaper},
    {{50, 210, 220, 370}, rules::kLeftRock, rules::kRightRock},
    {{430, 130, 560, 370}, rules::kLeftScissors, rules::kRightScissors},
};

}  // namespace duelpick
