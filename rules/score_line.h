// The score line at the top of the window: both scores in green at 36 points.
#pragma once

#include "forms/core/canvas.h"
#include "rules/game_state.h"

namespace rules {

// Where the right score's text starts: 550, moved 15 pixels left for every ten points (not for every
// extra digit), without a limit: 370 points and more start left of the client area.
int RightScoreX(int32_t right_score);

// Sets the font to 36 points and green, then draws LeftScore at (20, 5) and RightScore at
// (RightScoreX, 5). Sets neither pen nor brush: the text cells take the brush colour in force. Clears
// nothing around the texts, and leaves the font at 36 points and green.
void DrawScores(const GameState& state, forms::TCanvas* canvas);

}  // namespace rules
