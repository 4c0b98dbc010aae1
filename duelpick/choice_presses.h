// The mouse edition's one table of ways to choose: the start boxes and the three objects of the picture,
// the press on each that the mouse gives, and the pad buttons that give the same press.
#pragma once

#include "duelpick/board_layout.h"
#include "forms/core/pads.h"

namespace duelpick {

using forms::PadButton;

// A place to press and the pad buttons that press it. A pad presses the middle of the area, which lies in
// no other area.
struct ChoicePress {
  ClickArea area;
  PadButton face_button;
  PadButton dpad_button;
};

// Start opens a game from the pad's side, as a press in that side's start box does.
inline constexpr PadButton kOpenButton = PadButton::Start;
inline constexpr ClickArea kStartBoxes[] = {kLeftStartBox, kRightStartBox};  // by forms::PadSide

// The objects by the order of their words in the keyboard edition's keys (rock, scissors, paper) and the
// pad's buttons in their row: west, south, east; the D-pad's left, down, right.
inline constexpr ChoicePress kPickPresses[] = {
    {kPickAreas[1].area, PadButton::West, PadButton::DpadLeft},    // rock
    {kPickAreas[2].area, PadButton::South, PadButton::DpadDown},   // scissors
    {kPickAreas[0].area, PadButton::East, PadButton::DpadRight},   // paper
};

// A press in the middle of `area`.
forms::PadAction PressInside(const ClickArea& area);

// A pad's button as the press it stands for in the game's state of the moment: Start is a press in the
// side's start box; a choice button is a press on that object when it is the pad's side's turn to pick
// (the opener's first, then the other's), and nothing otherwise; every other button does nothing.
forms::PadAction PadButtonAction(forms::PadSide side, PadButton button);

}  // namespace duelpick
