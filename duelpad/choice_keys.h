// Which keys are the players' choice keys, and the choice each one stands for. Keys are told apart by
// their virtual-key code alone: modifiers are not looked at.
#pragma once

#include "forms/core/input.h"
#include "rules/game_state.h"

namespace duelpad {

enum class Side { None, Left, Right };

struct ChoiceKey {
  forms::WORD key;
  Side side;
  rules::ChoiceCode code;
};

// The left player's Z X C; the right player's keypad 1 2 3, which send End, Down and Page Down when
// Num Lock is off, so those keys count the same. The top-row digits are not choice keys.
inline constexpr ChoiceKey kChoiceKeys[] = {
    {'Z', Side::Left, rules::kLeftRock},
    {'X', Side::Left, rules::kLeftScissors},
    {'C', Side::Left, rules::kLeftPaper},
    {forms::VK_NUMPAD1, Side::Right, rules::kRightRock},
    {forms::VK_END, Side::Right, rules::kRightRock},
    {forms::VK_NUMPAD2, Side::Right, rules::kRightScissors},
    {forms::VK_DOWN, Side::Right, rules::kRightScissors},
    {forms::VK_NUMPAD3, Side::Right, rules::kRightPaper},
    {forms::VK_NEXT, Side::Right, rules::kRightPaper},
};

inline const ChoiceKey* FindChoiceKey(forms::WORD key) {
  for (const ChoiceKey& entry : kChoiceKeys) {
    if (entry.key == key) return &entry;
  }
  return nullptr;
}

}  // namespace duelpad
