// The session's gestures and sides beside the games' own choice codes and pad sides.
#pragma once

#include <optional>

#include "forms/core/pads.h"
#include "netplay/protocol.h"
#include "rules/game_state.h"

namespace netgame {

// The gesture a choice code stands for, whichever side's code it is; none for kNothing.
inline std::optional<netplay::Gesture> GestureOf(rules::ChoiceCode code) {
  switch (code) {
    case rules::kLeftRock:
    case rules::kRightRock:
      return netplay::Gesture::Rock;
    case rules::kLeftScissors:
    case rules::kRightScissors:
      return netplay::Gesture::Scissors;
    case rules::kLeftPaper:
    case rules::kRightPaper:
      return netplay::Gesture::Paper;
    default:
      return std::nullopt;
  }
}

inline forms::PadSide PadSideOf(netplay::Side side) {
  return side == netplay::Side::Left ? forms::PadSide::Left : forms::PadSide::Right;
}

}  // namespace netgame
