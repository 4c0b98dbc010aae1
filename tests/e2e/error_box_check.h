// The layer's error box as a program shows it on the X server: found among the program's windows,
// compared pixel for pixel with the picture the layer draws for its title and text, and dismissed each
// way a user can dismiss it.
#pragma once

// Google Test goes first: the X headers define None as a macro, which its headers would trip over.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

#include "launched_program.h"
#include "x_desktop.h"

namespace e2e {

enum class Dismissal { kReturn, kSpace, kEscape, kClickOk, kCloseButton };
std::ostream& operator<<(std::ostream& out, Dismissal how);

// The box's client area as the layer draws it for `title` and `text` on a screen of `dpi`, and where its icon
// and button lie (in 96-dpi pixels).
struct DrawnBox {
  Picture picture;
  Box icon;
  Box button;
};
DrawnBox DrawErrorBox(const std::string& title, const std::string& text, int dpi = 96);

// The program's one viewable dialog window (its error box); None if none shows within `timeout`.
Window WaitForErrorBox(Desktop& desktop, LaunchedProgram& program, std::chrono::milliseconds timeout);

// Checks a shown box against the layer's box for `title` and `text`: its titles (_NET_WM_NAME, and
// WM_NAME as xprop reads it), dialog type and modal state, its size, the stop icon's red disc, and every
// pixel of its client area. On a mismatch both pictures are saved beside the test binary.
void ExpectErrorBox(Desktop& desktop, Window box, const std::string& title, const std::string& text);

// Dismisses the box the way `how` says and waits for it to go; false if it stays. `button` is where the
// OK button lies in the box's client area (DrawErrorBox tells).
bool DismissErrorBox(Desktop& desktop, Window box, Dismissal how, bool window_manager, Box button);

}  // namespace e2e
