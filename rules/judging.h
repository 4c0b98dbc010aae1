// Labelling and judging a revealed game.
#pragma once

#include "rules/game_state.h"
#include "rules/labels.h"

namespace rules {

// Sets LeftLabel from LeftChoice (1-3) and RightLabel from RightChoice (4-6); a code outside its
// player's range leaves that label as it was.
void LabelChoices(GameState& state, const ChoiceLabels& labels);

// Rock beats scissors, scissors beats paper, paper beats rock, equal choices draw. Sets ResultSign and
// adds the winner's point. A pair outside the table (a 0 code, or a code outside its player's range)
// changes nothing. A score at the largest 32-bit value stays there.
void JudgeGame(GameState& state);

}  // namespace rules
