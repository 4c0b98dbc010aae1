// What both editions' end-to-end suites share: which pass of the run script this is, the desktop each
// test opens for it, the failure report, and the reading of the result sign from its shape.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "launched_program.h"
#include "x_desktop.h"

namespace e2e {

// Whether the run script started a window manager for this pass (E2E_WINDOW_MANAGER set).
bool WindowManagerPass();

// How many characters a UTF-8 text has.
size_t CodePoints(const std::string& utf8);

// Opens the display for a test and checks that it is what the test needs: managed by a window manager
// that frames new windows, or bare. Fails the test (fatally) otherwise.
void OpenDesktop(bool window_manager, std::chrono::milliseconds timeout, std::unique_ptr<Desktop>* desktop);

// Waits until the window's outer corner (its frame's, under a window manager) is at `corner`; returns
// the last placement seen, wherever it was.
std::optional<Placement> WaitForCorner(Desktop& desktop, Window window, Point corner,
                                       std::chrono::milliseconds timeout);

// After a failed test: prints the program's output and saves the last picture of its window beside the
// test binary as e2e-failure-<suite>.<test>.ppm.
void ReportFailure(const LaunchedProgram& program, const Picture& last_picture);

// The result sign as read from its shape.
enum class Sign { kNone, kLess, kGreater, kEqual, kUnreadable };
std::ostream& operator<<(std::ostream& out, Sign sign);

// Reads the sign drawn in `colour` inside `area`: "=" has empty rows between its two bars; "<" and ">"
// have their point on the middle row, at the left or the right end of the sign. Fewer than
// `min_pixels` pixels of the colour is no sign.
Sign ReadSign(const Picture& picture, Box area, Rgb colour, int min_pixels);

}  // namespace e2e
