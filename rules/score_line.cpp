#include "rules/score_line.h"

#include <algorithm>
#include <limits>

namespace rules {

int RightScoreX(int32_t right_score) {
  const int64_t tens = right_score / 10;  // truncated toward zero
  const int64_t x = 550 - 15 * tens;
  // Far beyond any reachable score the position would leave the int range; it is off screen anyway.
  return static_cast<int>(std::clamp<int64_t>(x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void DrawScores(const GameState& state, forms::TCanvas* canvas) {
  canvas->Font->Size = 36;
  canvas->Font->Color = forms::clGreen;
  canvas->TextOut(20, 5, forms::IntToStr(state.LeftScore));
  canvas->TextOut(RightScoreX(state.RightScore), 5, forms::IntToStr(state.RightScore));
}

}  // namespace rules
