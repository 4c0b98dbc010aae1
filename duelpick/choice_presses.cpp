#include "duelpick/choice_presses.h"

#include <optional>

#include "duelpick/form1.h"

namespace duelpick {

namespace {

// Whose pick the game waits for: none while no game is open (PickCount 2 or more). The opener picks
// first; without an opener the right player does, as the press handler counts.
std::optional<forms::PadSide> SideToPick() {
  if (PickCount < 0 || PickCount > 1) return std::nullopt;
  const forms::PadSide opener = Starter == 1 ? forms::PadSide::Left : forms::PadSide::Right;
  if (PickCount == 0) return opener;
  return opener == forms::PadSide::Left ? forms::PadSide::Right : forms::PadSide::Left;
}

}  // namespace

forms::PadAction PressInside(const ClickArea& area) {
  return forms::PadAction::PressAt((area.left + area.right) / 2, (area.top + area.bottom) / 2);
}

forms::PadAction PadButtonAction(forms::PadSide side, PadButton button) {
  if (button == kOpenButton) return PressInside(kStartBoxes[static_cast<int>(side)]);
  for (const ChoicePress& pick : kPickPresses) {
    if (pick.face_button != button && pick.dpad_button != button) continue;
    if (SideToPick() != side) return forms::PadAction::Nothing();
    return PressInside(pick.area);
  }
  return forms::PadAction::Nothing();
}

}  // namespace duelpick
