// The X server side of the end-to-end tests: reading what a window shows, finding it by its process,
// and sending real input through the XTEST extension, as a user at the keyboard and mouse would.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& out, Rgb colour);

// A rectangle of pixels, left and top included, right and bottom excluded.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Box& box);

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};
std::ostream& operator<<(std::ostream& out, Point point);

// A captured picture of a window's client area.
class Picture {
 public:
  Picture() = default;
  Picture(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * size_t(height)) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return pixels_.empty(); }
  Rgb At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }
  void Set(int x, int y, Rgb colour) { pixels_[size_t(y) * size_t(width_) + size_t(x)] = colour; }

  // The part of `box` inside the picture.
  Box Clip(Box box) const;
  // How many pixels of `box` have exactly `colour`.
  int Count(Box box, Rgb colour) const;
  // The smallest box holding every pixel of `box` that has `colour`; nothing if there is none.
  std::optional<Box> Extent(Box box, Rgb colour) const;
  // Whether the pixels of `a` equal those of a box of the same size at `b_corner`.
  bool SameArea(Box a, Point b_corner) const;
  // Which pixels of `box` have `colour`, row by row, as a boolean mask.
  std::vector<bool> Mask(Box box, Rgb colour) const;
  bool operator==(const Picture&) const = default;

  // Writes the picture as a binary PPM file, for looking at a failure afterwards.
  bool SavePpm(const std::string& path) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgb> pixels_;
};

// Repeats `done` every `step` until it returns true or `timeout` has passed; returns its last answer.
bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step = std::chrono::milliseconds(15));

// Physical keys by their X keycode (evdev numbering, the default of Xvfb and Xorg). Keys are sent by
// place, not by symbol, so a key means the same whatever the layout or the lock state.
namespace keycode {
inline constexpr unsigned kEscape = 9;
inline constexpr unsigned kReturn = 36;
inline constexpr unsigned kZ = 52;
inline constexpr unsigned kX = 53;
inline constexpr unsigned kC = 54;
inline constexpr unsigned kLeftAlt = 64;
inline constexpr unsigned kF4 = 70;
inline constexpr unsigned kNumLock = 77;
inline constexpr unsigned kKeypad1 = 87;  // End while Num Lock is off
inline constexpr unsigned kKeypad2 = 88;  // Down while Num Lock is off
inline constexpr unsigned kKeypad3 = 89;  // Page Down while Num Lock is off
inline constexpr unsigned kEnd = 115;     // the separate navigation keys
inline constexpr unsigned kDown = 116;
inline constexpr unsigned kPageDown = 117;
}  // namespace keycode

// Where a window is on the screen.
struct Placement {
  Point client;   // the client area's top-left corner in screen coordinates
  int width = 0;  // the client area's size
  int height = 0;
  Point outer;  // the top-left corner of the top-level window holding it (the frame, under a manager)
  int outer_width = 0, outer_height = 0;
};

// One connection to the X server named by DISPLAY.
class Desktop {
 public:
  // Connects to DISPLAY; nothing if that fails or the server lacks XTEST.
  static std::unique_ptr<Desktop> Open(std::string* error);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  Display* Connection() const { return display_; }

  // Whether a window manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK).
  bool WindowManagerRunning();
  // Whether a window manager takes charge of new windows, tried for up to `timeout`: plain windows of
  // our own are mapped until one ends up viewable inside a frame. A manager announces itself before it
  // handles new windows; this shows it has got that far.
  bool WindowManagerManages(std::chrono::milliseconds timeout);

  // The viewable windows whose _NET_WM_PID is `pid`, at any depth below the root (a window manager
  // reparents them into frames).
  std::vector<Window> ViewableWindowsOf(pid_t pid);
  // Every window below the root with that _NET_WM_PID, with its map state and parent, as text: what a
  // failure to find a viewable one reports.
  std::string DescribeWindowsOf(pid_t pid);

  // A window property as text: _NET_WM_NAME and the like (UTF8_STRING) or STRING properties, bytes as
  // stored. Nothing if the window lacks it.
  std::optional<std::string> TextProperty(Window window, const char* name);
  // A CARDINAL property as numbers, e.g. _NET_FRAME_EXTENTS.
  std::optional<std::vector<long>> CardinalProperty(Window window, const char* name);
  // An ATOM property as the atoms' names, e.g. _NET_WM_WINDOW_TYPE; empty if the window lacks it.
  std::vector<std::string> AtomProperty(Window window, const char* name);
  // WM_NAME decoded from whatever encoding it is stored in (STRING, COMPOUND_TEXT, UTF8_STRING) into
  // UTF-8, as a reader of the legacy title gets it; nothing if the window lacks it.
  std::optional<std::string> LegacyTitle(Window window);
  // The window WM_TRANSIENT_FOR names; None if it has none.
  Window TransientFor(Window window);
  bool Viewable(Window window);
  int ScreenWidth() const;
  int ScreenHeight() const;

  // Where the window's client area and its top-level window are; nothing if the window is gone.
  std::optional<Placement> PlacementOf(Window window);

  // Reads the window's client area from the screen, as it is shown. Empty if the window is gone.
  Picture Capture(Window window);
  // One pixel of the client area, as shown.
  std::optional<Rgb> PixelAt(Window window, Point client_point);

  // Input through XTEST; each call is flushed to the server before it returns.
  void PressKey(unsigned keycode);
  void ReleaseKey(unsigned keycode);
  void TapKey(unsigned keycode);
  // Moves the pointer to a point of the window's client area, once no other client holds the pointer.
  // A window manager that acts on presses in windows holds it from each press until it passes the press
  // on; a motion made meanwhile is reported to the manager, not to the window, and SDL places the next
  // press where it last saw the pointer.
  void MovePointer(Window window, Point client_point);
  // Moves the pointer there, then presses and releases `button` (1 left, 2 middle, 3 right).
  void Click(Window window, Point client_point, unsigned button);
  // Gives the window the keyboard focus directly, as a window manager would.
  void Focus(Window window);
  // The window that has the keyboard focus (None, PointerRoot or a window).
  Window FocusedWindow();

  // Num Lock as the server's keyboard state has it; SetNumLock taps the Num Lock key when it must change
  // and waits for the server to report the new state.
  bool NumLockOn();
  bool SetNumLock(bool on);
  // Locks the keyboard group (0 = the first layout of the list setxkbmap was given) and waits for it.
  bool LockGroup(unsigned group);

  // Asks the window to close the way a window manager's close button does: a WM_DELETE_WINDOW message.
  void SendDeleteWindow(Window window);
  // Asks for a new client size, as a user dragging the frame would (a window manager carries it out).
  void ResizeClient(Window window, int width, int height);
  // Minimises the window the way a window manager's minimise button has it done (ICCCM WM_CHANGE_STATE),
  // and restores it the way a task bar does (_NET_ACTIVE_WINDOW, after mapping it again).
  void Minimise(Window window);
  void Restore(Window window);

  // Creates a plain window of one colour over a screen rectangle, bypassing any window manager, and
  // maps it; DestroyCover removes it again.
  Window CreateCover(Box screen_box, Rgb colour);
  void DestroyCover(Window cover);

  // Errors the server reported since the last call (a window that vanished, for instance).
  int TakeErrorCount();

 private:
  explicit Desktop(Display* display) : display_(display) {}
  unsigned long PixelValue(Rgb colour) const;
  void Sync();

  Display* display_ = nullptr;
};

}  // namespace e2e
