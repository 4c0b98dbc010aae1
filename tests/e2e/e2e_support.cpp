// Google Test goes first: the X headers define None as a macro, which its headers would trip over.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "private_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

namespace e2e {

// Shared machinery of the end-to-end tests. ProgramTest's SetUp picks the pass from
// E2E_WINDOW_MANAGER, skips suites that belong to the other pass, and opens the Desktop after
// checking that a window manager is there or absent, as the pass needs. A test then launches its
// program: FindWindow waits for the program's one viewable window and makes sure it has the
// keyboard, and SettledPicture captures until two frames agree, keeping the last one in
// last_picture_. TearDown ends a program that still runs with Escape and, if the test failed,
// prints the program's output and saves that picture. Beside the fixture are helpers that cover a
// window and wait for its repaint, kill a private display under a running program, and read a sign
// from its coloured pixels.
bool WindowManagerPass() {
  const char* manager = std::getenv("E2E_WINDOW_MANAGER");
  return manager != nullptr && *manager != '\0';
}

size_t CodePoints(const std::string& utf8) {
  size_t count = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so each code point counts
  // once: "Ж" is 0xD0 0x96 and counts 1, because only 0x96 & 0xC0 equals 0x80.
  for (const char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

void OpenDesktop(bool window_manager, std::chrono::milliseconds timeout, std::unique_ptr<Desktop>* desktop) {
  std::string error;
  *desktop = Desktop::Open(&error);
  ASSERT_NE(*desktop, nullptr) << error;
  Desktop& opened = **desktop;
  if (window_manager) {
    // A manager announces itself some time after the server starts, so this is polled; the manager
    // must also be seen framing new windows, or placement checks would measure unframed windows.
    ASSERT_TRUE(PollUntil([&] { return opened.WindowManagerRunning(); }, timeout))
        << "E2E_WINDOW_MANAGER is set, but no window manager announced itself";
    ASSERT_TRUE(opened.WindowManagerManages(timeout)) << "the window manager does not frame new windows";
  } else {
    // On the bare pass this is checked once, with no waiting.
    ASSERT_FALSE(opened.WindowManagerRunning())
        << "a window manager runs on this display; this suite needs a bare X server";
  }
}

// Returns the last placement seen even when the corner is never reached, so callers can test outer
// themselves and report where the window actually stands.
std::optional<Placement> WaitForCorner(Desktop& desktop, Window window, Point corner,
                                       std::chrono::milliseconds timeout) {
  std::optional<Placement> placement;
  PollUntil(
      [&] {
        placement = desktop.PlacementOf(window);
        return placement && placement->outer == corner;
      },
      timeout);
  return placement;
}

void ProgramTest::SetUp() {
  managed_ = WindowManagerPass();
  // RunsInBothPasses bypasses the match; otherwise a suite runs only when the pass's manager state
  // equals NeedsWindowManager().
  if (!RunsInBothPasses() && managed_ != NeedsWindowManager()) {
    GTEST_SKIP() << (NeedsWindowManager() ? "runs in the pass with a window manager (E2E_WINDOW_MANAGER set)"
                                          : "runs in the pass without a window manager");
  }
  ASSERT_NO_FATAL_FAILURE(OpenDesktop(managed_, kWindowTimeout, &desktop_));
}

void ProgramTest::TearDown() {
  if (program_ != nullptr && program_->Running()) {
    // Without a manager the test focuses the window itself so that the Escape tap reaches it;
    // under a manager the focus is left as the manager set it.
    if (!managed_ && window_ != None) desktop_->Focus(window_);
    desktop_->TapKey(keycode::kEscape);
    const auto status = program_->WaitForExit(kExitTimeout);
    EXPECT_TRUE(status && status->CleanExit())
        << "the program did not end cleanly on Escape: " << (status ? status->Describe() : "it still runs");
  }
  // Reported before the reset below, while the program's output can still be read.
  if (HasFailure() && program_ != nullptr) ReportFailure(*program_, last_picture_);
  program_.reset();  // kills the program if it still runs
}

void ProgramTest::FindWindow(const std::function<bool()>& drawn, const char* what, Point resting) {
  std::vector<Window> windows;
  PollUntil(
      [&] {
        windows = desktop_->ViewableWindowsOf(program_->Pid());
        // Stops early if the program dies, so a crash shows up as an ended program below rather
        // than as a timeout.
        return !windows.empty() || !program_->Running();
      },
      kWindowTimeout);
  ASSERT_FALSE(program_->Ended()) << "the program ended before showing a window: " << program_->Ended()->Describe()
                                  << "\n"
                                  << program_->Output();
  // Exactly one viewable window with the program's pid is required; any other count fails here,
  // with a description of the windows found.
  ASSERT_EQ(windows.size(), 1u) << "expected one viewable window with _NET_WM_PID " << program_->Pid()
                                << "; found:\n"
                                << desktop_->DescribeWindowsOf(program_->Pid());
  window_ = windows.front();
  ASSERT_TRUE(PollUntil(drawn, kWindowTimeout)) << what << " did not appear";
  if (managed_) {
    // Under a manager, focus is the manager's job and the test only waits for it; on a bare server
    // the pointer is parked at the resting point and focus is set by hand.
    ASSERT_TRUE(PollUntil([&] { return desktop_->FocusedWindow() == window_; }, kWindowTimeout))
        << "the window manager did not give the new window the keyboard";
  } else {
    desktop_->MovePointer(window_, resting);
    desktop_->Focus(window_);
  }
}

Picture ProgramTest::SettledPicture() {
  Picture previous = desktop_->Capture(window_);
  // A frame counts as settled when it equals the previous try's capture; the latest capture is
  // returned even if PollUntil runs out of time, and it is kept in last_picture_ for failure
  // reports.
  PollUntil(
      [&] {
        Picture current = desktop_->Capture(window_);
        const bool same = current == previous;
        previous = std::move(current);
        return same;
      },
      kReactionTimeout, std::chrono::milliseconds(150));
  last_picture_ = previous;
  return previous;
}

bool SetXftDpi(int dpi) {
  // Feeds one resource line to xrdb on its standard input: -nocpp skips the preprocessor and
  // -merge keeps the other resources. Success means xrdb's exit status was 0.
  FILE* xrdb = popen("xrdb -nocpp -merge", "w");
  if (xrdb == nullptr) return false;
  fprintf(xrdb, "Xft.dpi: %d\n", dpi);
  return pclose(xrdb) == 0;
}

std::string CommandOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[512];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::string XpropWmName(Window window) {
  // LC_ALL=C.UTF-8 makes xprop print the decoded title as UTF-8, the form the tests compare
  // against.
  return CommandOutput("LC_ALL=C.UTF-8 xprop -id " + std::to_string(window) + " WM_NAME");
}

Picture CoverAndUncover(Desktop& desktop, Window window, Box client_box, bool* covered) {
  constexpr Rgb kMagenta{255, 0, 255};
  const auto placement = desktop.PlacementOf(window);
  *covered = false;
  if (!placement) return {};
  // The cover is its own top-level window, so the client box is shifted by the client area's
  // screen corner: box (10, 412, 70, 437) with the client at (320, 300) becomes (330, 712, 390,
  // 737).
  const Box screen_box{client_box.left + placement->client.x, client_box.top + placement->client.y,
                       client_box.right + placement->client.x, client_box.bottom + placement->client.y};
  const Window cover = desktop.CreateCover(screen_box, kMagenta);
  // The centre of the box turning magenta in the window's own capture shows the cover really lay
  // over it before it is destroyed.
  const Point inside{(client_box.left + client_box.right) / 2, (client_box.top + client_box.bottom) / 2};
  *covered = PollUntil([&] { return desktop.PixelAt(window, inside) == kMagenta; }, kReactionTimeout);
  desktop.DestroyCover(cover);
  // Repainted once no pixel of the cover is left, and settled once two captures a little apart agree.
  Picture picture;
  PollUntil(
      [&] {
        picture = desktop.Capture(window);
        // If the repaint never comes, the capture that still holds magenta goes on to the settling
        // loop and is what the caller compares.
        return picture.Count(client_box, kMagenta) == 0;
      },
      kReactionTimeout);
  Picture previous = picture;
  PollUntil(
      [&] {
        picture = desktop.Capture(window);
        const bool same = picture == previous;
        previous = picture;
        return same;
      },
      kReactionTimeout, std::chrono::milliseconds(100));
  return picture;
}

DisplayLoss LoseDisplay(const std::string& program_path, const std::string& working_directory,
                        const std::function<bool(Desktop&, Window)>& drive, std::chrono::milliseconds timeout) {
  DisplayLoss loss;
  std::string error;
  const std::unique_ptr<PrivateDisplay> display = PrivateDisplay::Start(&error);
  if (display == nullptr) {
    loss.failure = error;
    return loss;
  }
  std::unique_ptr<LaunchedProgram> program;
  {
    // DISPLAY names the private server for the program launched and the Desktop opened in this
    // block, so both talk to that server.
    const ScopedEnvironment environment("DISPLAY", display->Name());
    program = std::make_unique<LaunchedProgram>(program_path, working_directory);
    const std::unique_ptr<Desktop> desktop = Desktop::Open(&error);
    if (desktop == nullptr) {
      loss.failure = error;
      return loss;
    }
    std::vector<Window> windows;
    PollUntil(
        [&] {
          windows = desktop->ViewableWindowsOf(program->Pid());
          return !windows.empty() || !program->Running();
        },
        kWindowTimeout);
    if (windows.size() != 1) {
      loss.failure = "expected one window of the program on its display; found " + std::to_string(windows.size());
    } else if (!drive(*desktop, windows.front())) {
      loss.failure = "the program did not reach the state to test";
    }
    // The Desktop opened above is destroyed when this block ends, before the server is killed
    // below.
    if (!loss.failure.empty()) {
      loss.output = program->Output();
      return loss;
    }
  }
  display->Kill();
  // The status stays empty if the program outlives the timeout; the caller reports that as still
  // running.
  loss.status = program->WaitForExit(timeout);
  loss.output = program->Output();
  return loss;
}

void ExpectEndOnLostDisplay(const std::string& program_path, const std::string& working_directory,
                            const std::string& program_name, const std::function<bool(Desktop&, Window)>& drive,
                            int attempts) {
  // Each attempt starts a fresh server and program, and every one must end within 2 s with a
  // non-zero exit code and the lost-connection message.
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    const DisplayLoss loss = LoseDisplay(program_path, working_directory, drive, std::chrono::seconds(2));
    ASSERT_EQ(loss.failure, "") << loss.output;
    ASSERT_TRUE(loss.status) << "attempt " << attempt << ": still running 2 s after the display went";
    EXPECT_TRUE(loss.status->exited && loss.status->code != 0) << loss.status->Describe();
    EXPECT_NE(loss.output.find(program_name + ": the connection to the display was lost"), std::string::npos)
        << loss.output;
  }
}

void ReportFailure(const LaunchedProgram& program, const Picture& last_picture) {
  std::cerr << "---- program output ----\n" << program.Output() << "---- end of program output ----\n";
  if (last_picture.Empty()) return;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Names of parameterised tests contain '/', which would otherwise make the file path point into
  // a folder.
  std::replace(name.begin(), name.end(), '/', '_');
  const std::string path = "e2e-failure-" + name + ".ppm";
  if (last_picture.SavePpm(path)) std::cerr << "last picture of the window: " << path << "\n";
}

std::ostream& operator<<(std::ostream& out, Sign sign) {
  switch (sign) {
    case Sign::kNone:
      return out << "no sign";
    case Sign::kLess:
      return out << "\"<\"";
    case Sign::kGreater:
      return out << "\">\"";
    case Sign::kEqual:
      return out << "\"=\"";
    case Sign::kUnreadable:
      return out << "an unreadable sign";
  }
  return out << "?";
}

Sign ReadSign(const Picture& picture, Box area, Rgb colour, int min_pixels) {
  // Fewer than min_pixels of the colour read as no sign; past this check the colour is present, so
  // Extent is dereferenced without a test.
  if (picture.Count(area, colour) < min_pixels) return Sign::kNone;
  const Box extent = *picture.Extent(area, colour);
  // Bottom is exclusive: an extent with rows 20..41 (bottom 42) gives middle (20 + 41) / 2 = 30.
  const int middle = (extent.top + extent.bottom - 1) / 2;
  // "=": the rows about the middle of the sign are empty.
  const Box middle_rows{extent.left, middle - 1, extent.right, middle + 2};
  // With middle 30, rows 29 to 31 are checked; if all three are empty, that is the gap between the
  // two bars of "=".
  if (picture.Count(middle_rows, colour) == 0) return Sign::kEqual;
  // "<" or ">": the pixels on the middle row are the sign's point, at its left or right end.
  long sum_x = 0;
  int count = 0;
  for (int x = extent.left; x < extent.right; ++x) {
    if (picture.At(x, middle) == colour) {
      sum_x += x;
      ++count;
    }
  }
  if (count == 0) return Sign::kUnreadable;
  const double mean_x = double(sum_x) / count;
  const double third = extent.Width() / 3.0;
  // A mean x in the left third of the extent reads "<", in the right third ">": for x 300..329,
  // third is 10, so a mean below 310 is "<", one above 320 is ">", and anything between is
  // unreadable.
  if (mean_x < extent.left + third) return Sign::kLess;
  if (mean_x > extent.right - third) return Sign::kGreater;
  return Sign::kUnreadable;
}

}  // namespace e2e
