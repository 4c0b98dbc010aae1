// What both editions' end-to-end suites share: which pass of the run script this is, the desktop each
// test opens for it, the failure report, and the reading of the result sign from its shape.
#pragma once

// Google Test goes first: the X headers define None as a macro, which its headers would trip over.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "launched_program.h"
#include "x_desktop.h"

namespace e2e {

// Generous limits: the machine may be loaded and the program may run under sanitizers.
inline constexpr std::chrono::seconds kWindowTimeout{15};   // for a window to appear and be painted
inline constexpr std::chrono::seconds kReactionTimeout{5};  // for the window to show the effect of an input
inline constexpr std::chrono::seconds kExitTimeout{5};      // for the program to end once asked to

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

// What every test of a program does: the desktop of its pass, the program, its one window, and the end of
// the program the way a player ends it (Escape), which under sanitizers turns a report into a failing exit.
class ProgramTest : public ::testing::Test {
 protected:
  // Whether the suite needs a window manager; it runs only in the pass that matches, unless it runs in
  // both passes.
  virtual bool NeedsWindowManager() const { return false; }
  virtual bool RunsInBothPasses() const { return false; }
  // Whether this test runs with a window manager.
  bool Managed() const { return managed_; }

  void SetUp() override;
  void TearDown() override;

  // Waits for the started program's one viewable window and for `drawn` to hold (`what` names it in a
  // failure), then makes sure the window has the keyboard: waited for under a window manager; on a bare
  // server given directly, with the pointer parked at `resting`.
  void FindWindow(const std::function<bool()>& drawn, const char* what, Point resting);
  // The client area once it has stopped changing: two captures a little apart that agree.
  Picture SettledPicture();

  bool managed_ = false;
  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<LaunchedProgram> program_;
  Window window_ = None;
  Picture last_picture_;
};

// Merges `Xft.dpi: <dpi>` into the display's resource database, as a desktop's settings daemon does;
// false when xrdb fails.
bool SetXftDpi(int dpi);

// Runs a shell command and returns what it writes to its standard output.
std::string CommandOutput(const std::string& command);

// What `xprop -id WINDOW WM_NAME` prints in a UTF-8 locale, as a reader of the legacy title sees it.
std::string XpropWmName(Window window);

// The picture of `box` with a cover window of `colour` put over it (screen coordinates of the client
// point `corner` of `window`) and taken away again once it shows: what the window shows after the X
// server exposed that part. Returns the picture once it has stopped changing; `covered` tells whether
// the cover was seen at all.
Picture CoverAndUncover(Desktop& desktop, Window window, Box client_box, bool* covered);

// A program that lost its display: how it ended, what it wrote, or why the test could not get that far.
struct DisplayLoss {
  std::string failure;                // empty when the display was taken away as planned
  std::optional<ExitStatus> status;   // nothing: it still ran `timeout` after the server was killed
  std::string output;
};

// Starts the program on an X server of its own, waits for its window, lets `drive` take it to the state
// to test (with a connection of its own to that server, closed before the server goes), kills the
// server and waits up to `timeout` for the program to end.
DisplayLoss LoseDisplay(const std::string& program_path, const std::string& working_directory,
                        const std::function<bool(Desktop&, Window)>& drive, std::chrono::milliseconds timeout);

// Loses the display under the program `attempts` times (see LoseDisplay) and expects it to end each time
// within 2 s, with a failing exit code and "<program_name>: the connection to the display was lost".
void ExpectEndOnLostDisplay(const std::string& program_path, const std::string& working_directory,
                            const std::string& program_name, const std::function<bool(Desktop&, Window)>& drive,
                            int attempts);

// The result sign as read from its shape.
enum class Sign { kNone, kLess, kGreater, kEqual, kUnreadable };
std::ostream& operator<<(std::ostream& out, Sign sign);

// Reads the sign drawn in `colour` inside `area`: "=" has empty rows between its two bars; "<" and ">"
// have their point on the middle row, at the left or the right end of the sign. Fewer than
// `min_pixels` pixels of the colour is no sign.
Sign ReadSign(const Picture& picture, Box area, Rgb colour, int min_pixels);

}  // namespace e2e
