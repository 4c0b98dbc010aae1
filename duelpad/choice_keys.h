// The keyboard edition's one table of ways to choose: which keys are the players' choice keys and the
// choice each stands for, the page's on-screen buttons that send them (site/CMakeLists.txt reads the
// rows below to write the buttons, so keep one row a line), and the pad buttons that press them. Keys are
// told apart by their virtual-key code alone: modifiers are not looked at.
#pragma once

#include "forms/core/input.h"
#include "forms/core/pads.h"
#include "rules/game_state.h"

namespace duelpad {

enum class Side { None, Left, Right };

struct ChoiceKey {
  forms::WORD key;
  forms::WORD num_lock_off_key;  // what the key sends with Num Lock off (keypad keys), 0 for none
  Side side;
  rules::ChoiceCode code;
  const char* page_code;  // the page's button sends a keydown of this KeyboardEvent code and key
  const char* page_key;
  const char* page_word;  // the button's text
  forms::PadButton face_button;  // the face button and the D-pad direction that press it on that side's pad
  forms::PadButton dpad_button;
};

using forms::PadButton;

// The left player's Z X C; the right player's keypad 1 2 3, which send End, Down and Page Down when
// Num Lock is off, so those keys count the same. The top-row digits are not choice keys. On a pad the
// face buttons in their row, west, south, east, and the D-pad's left, down and right, in the keys' order.
inline constexpr ChoiceKey kChoiceKeys[] = {
    // key             Num Lock off    side        code                   page: code  key  word        pad: face button  D-pad
    {'Z',              0,              Side::Left,  rules::kLeftRock,      "KeyZ",    "z", "rock",     PadButton::West,  PadButton::DpadLeft},
    {'X',              0,              Side::Left,  rules::kLeftScissors,  "KeyX",    "x", "scissors", PadButton::South, PadButton::DpadDown},
    {'C',              0,              Side::Left,  rules::kLeftPaper,     "KeyC",    "c", "paper",    PadButton::East,  PadButton::DpadRight},
    {forms::VK_NUMPAD1, forms::VK_END,  Side::Right, rules::kRightRock,     "Numpad1", "1", "rock",     PadButton::West,  PadButton::DpadLeft},
    {forms::VK_NUMPAD2, forms::VK_DOWN, Side::Right, rules::kRightScissors, "Numpad2", "2", "scissors", PadButton::South, PadButton::DpadDown},
    {forms::VK_NUMPAD3, forms::VK_NEXT, Side::Right, rules::kRightPaper,    "Numpad3", "3", "paper",    PadButton::East,  PadButton::DpadRight},
};

// Enter opens a game; so does a pad's Start.
inline constexpr forms::WORD kOpenKey = forms::VK_RETURN;
inline constexpr PadButton kOpenButton = PadButton::Start;

inline const ChoiceKey* FindChoiceKey(forms::WORD key) {
  for (const ChoiceKey& entry : kChoiceKeys) {
    if (entry.key == key || (entry.num_lock_off_key != 0 && entry.num_lock_off_key == key)) return &entry;
  }
  return nullptr;
}

// A pad's button as the key it stands for: Start is Enter, a choice button the choice key of the pad's
// side; every other button does nothing.
inline forms::PadAction PadButtonAction(forms::PadSide side, PadButton button) {
  if (button == kOpenButton) return forms::PadAction::KeyDown(kOpenKey);
  const Side player = side == forms::PadSide::Left ? Side::Left : Side::Right;
  for (const ChoiceKey& entry : kChoiceKeys) {
    if (entry.side == player && (entry.face_button == button || entry.dpad_button == button)) {
      return forms::PadAction::KeyDown(entry.key);
    }
  }
  return forms::PadAction::Nothing();
}

}  // namespace duelpad
