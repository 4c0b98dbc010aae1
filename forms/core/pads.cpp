/*
 * Gives each connected pad one of the two sides, keeping it until that pad disconnects.
 */
#include "forms/core/pads.h"

namespace forms {

std::optional<PadSide> PadSides::Connect(int64_t pad) {
  // A pad that connects again keeps the side it already holds.
  if (const std::optional<PadSide> side = SideOf(pad)) return side;
  for (int i = 0; i < 2; ++i) {
    if (!holders_[i].has_value()) {
      holders_[i] = pad;
      return static_cast<PadSide>(i);
    }
  }
  return std::nullopt;
}

void PadSides::Disconnect(int64_t pad) {
  for (std::optional<int64_t>& holder : holders_) {
    if (holder == pad) holder.reset();
  }
}

std::optional<PadSide> PadSides::SideOf(int64_t pad) const {
  for (int i = 0; i < 2; ++i) {
    if (holders_[i] == pad) return static_cast<PadSide>(i);
  }
  return std::nullopt;
}

}  // namespace forms
