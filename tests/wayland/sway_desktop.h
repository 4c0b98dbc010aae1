// The Wayland side of the end-to-end tests: a sway compositor of the test's own on its headless backend
// (no X server anywhere), the windows it holds, pictures of them by grim, and real input through the
// virtual keyboard and pointer of tests/wayland/virtual_input.cpp.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace e2e::wayland {

// A file beside the test binary (the run script puts the programs there).
std::string Beside(const std::string& name);

// One window of the compositor's tree.
struct View {
  std::string title;
  Box rect;  // in the layout's units
  bool focused = false;
};

class Sway {
 public:
  // The output's size in pixels; the layout is that over the output's scale, in its units.
  static constexpr int kWidth = 1600;
  static constexpr int kHeight = 1200;

  // Starts sway on an output of a whole `scale` in a runtime folder of its own (below XDG_RUNTIME_DIR) and points
  // the programs started from now on at it (WAYLAND_DISPLAY, SWAYSOCK, XDG_RUNTIME_DIR; DISPLAY unset).
  // Nothing, with the reason in `error`, if it does not start.
  static std::unique_ptr<Sway> Start(int scale, std::string* error);
  ~Sway();
  Sway(const Sway&) = delete;
  Sway& operator=(const Sway&) = delete;

  // The layout's size in its units.
  int LayoutWidth() const { return kWidth / scale_; }
  int LayoutHeight() const { return kHeight / scale_; }
  // Kills the compositor at once (SIGKILL), as a compositor that crashes.
  void Kill();
  // Runs a sway command (swaymsg's argument); true when sway reports success.
  bool Command(const std::string& command);
  // Pictures from now on in the pixels of an output of `scale` (grim's -s): the scale of the output
  // they are taken on. At first, the scale sway started with.
  void CaptureAt(double scale) { capture_scale_ = scale; }
  // The smallest box that holds every output, in the layout's units.
  Box Layout();
  // The windows of process `pid`, in the tree's order.
  std::vector<View> ViewsOf(pid_t pid);
  // What the outputs show of `rect` (layout units), in the pixels of CaptureAt's scale: twice the size at
  // scale 2.
  Picture Capture(const Box& rect);
  // What sway wrote, for a failure's report.
  std::string Log() const;

 private:
  Sway() = default;
  std::string Run(const std::string& command) const;

  pid_t pid_ = -1;
  int scale_ = 1;
  double capture_scale_ = 1;
  std::string folder_;
  std::string environment_;  // "VAR=value ... " for the commands the tests run
};

// The virtual keyboard and pointer: a client of the compositor taking one command at a time.
class VirtualInput {
 public:
  // For a layout of `width` × `height` units.
  static std::unique_ptr<VirtualInput> Start(int width, int height, std::string* error);
  ~VirtualInput();
  VirtualInput(const VirtualInput&) = delete;
  VirtualInput& operator=(const VirtualInput&) = delete;

  // Sends one command (see virtual_input.cpp) and waits for the compositor to have handled it; the
  // client's answer goes to `reply`. True on "ok".
  bool Do(const std::string& command, std::string* reply = nullptr);
  bool Key(unsigned evdev_code) { return Do("key " + std::to_string(evdev_code)); }
  bool Layout(const std::string& name);
  bool Click(Point layout_point, int count = 1);

 private:
  VirtualInput() = default;
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

// Physical keys by their evdev code (linux/input-event-codes.h), as the virtual keyboard sends them.
namespace evdev {
inline constexpr unsigned kEscape = 1;
inline constexpr unsigned kE = 18;
inline constexpr unsigned kEnter = 28;
inline constexpr unsigned kZ = 44;
inline constexpr unsigned kX = 45;
inline constexpr unsigned kC = 46;
inline constexpr unsigned kNumLock = 69;
inline constexpr unsigned kKeypad1 = 79;
inline constexpr unsigned kKeypad2 = 80;
inline constexpr unsigned kKeypad3 = 81;
inline constexpr unsigned kF11 = 87;
}  // namespace evdev

}  // namespace e2e::wayland
