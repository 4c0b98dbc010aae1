// The backend seam: what the platform-free layer asks of the platform a program runs on ("platform" in
// the layer means that always: SDL on Linux, Windows, a web page, or the headless backend's memory).
// Nothing above this header includes a platform header. A platform owes the layer these services, each
// behind one interface with one implementation a platform; forms/CMakeLists.txt chooses, in its tables of
// platforms and backends, which implementations a program links:
//   the backend      Current() below: the window and its events, the clock and timers, the error box,
//                    halting, the program's name and announcements; one library a backend (forms/sdl,
//                    forms/win32, forms/web, forms/headless; forms/template shows what a new one owes);
//   the clock        Backend::NowMs, AcquireTimer and ReleaseTimer: the backend's, as its event wait
//                    keeps the deadlines (the headless backend's clock is virtual);
//   the error box    Backend::ShowErrorBox: the backend's, as it is owned by the backend's window and
//                    runs in its loop (forms/core/error_box.h draws one for backends whose platform
//                    has no message box of its own);
//   the file reader  ReadWholeFile (forms/core/file_reader.h), a library of its own: forms_files_posix,
//                    forms_files_win32, forms_files_web;
//   the text engine  DefaultFontEngine (forms/core/font_engine.h), a library of its own:
//                    forms_text_freetype, forms_text_gdi, forms_text_web.
// The choice is made when a program is linked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/frame.h"
#include "forms/core/input.h"
#include "forms/core/message_link.h"
#include "forms/core/pads.h"
#include "forms/core/region.h"
#include "forms/core/scale.h"

namespace forms::platform {

// A window as the program defines it, in 96-dpi coordinates; a backend places it at the density of its
// screen with ScaledDesign.
struct WindowDesign {
  std::string caption_utf8;
  int left = 0;  // outer top-left corner of the window on the screen
  int top = 0;
  int client_width = 0;
  int client_height = 0;
  std::vector<uint32_t> icon_argb;  // icon_size × icon_size pixels, 0xAARRGGBB, rows top to bottom
  int icon_size = 0;
};

// The design's client size and outer corner in the device pixels of a screen (the rules of Scale).
WindowDesign ScaledDesign(const WindowDesign& design, const Scale& scale);

// Positions and sizes are device pixels of the client area; the core maps them to the program's
// coordinates.
struct Event {
  enum class Kind { KeyDown, MouseDown, Expose, Resize, Close, DpiChange, FullScreen, PointerMove, PadButton, Link };
  Kind kind = Kind::Close;
  WORD key = 0;  // KeyDown: virtual-key code
  TShiftState shift;
  TMouseButton button = mbLeft;  // MouseDown
  int x = 0, y = 0;              // MouseDown: client position
  Rect area;                     // Expose: the part to repaint; empty means the whole client area
  int width = 0, height = 0;     // Resize: the new client size
  int dpi = Scale::kDesignDpi;   // DpiChange: the pixels per inch of the screen the window is now on; the
                                 // window's new size follows as a Resize
  // FullScreen: the window now covers its screen (true) or is back at its designed size and place
  // (false); width and height are its new client size. PointerMove: the pointer moved over the window.
  bool full_screen = false;
  int64_t pad = 0;                   // PadButton: the backend's number for the pad
  PadSide side = PadSide::Left;      // PadButton: the side that pad plays (PadSides)
  PadButton pad_button = PadButton::Start;
  LinkEvent link;                    // Link: what happened to the program's message link (PostLink)
};

// A native window showing the client area's frame.
class Window {
 public:
  virtual ~Window() = default;
  // The pixels per inch of the screen the window was built for, as the platform reports it; the window's
  // client area is the design's scaled to it.
  virtual int Dpi() const { return Scale::kDesignDpi; }
  virtual void Show() = 0;
  // Shows `area` of the frame on screen (the frame is the client area).
  virtual void Present(const Frame& frame, const Rect& area) = 0;
  // Shows the pixels of `area`, rectangle by rectangle where the platform takes several at once; by
  // default the box that bounds them.
  virtual void PresentRegion(const Frame& frame, const Region& area) {
    if (!area.Empty()) Present(frame, area.Bounds());
  }
  // Memory of the window's own that the frame can be drawn in, so that Present copies nothing; null
  // when it has none. It lives as long as the window.
  virtual FrameStorage* Storage() { return nullptr; }
  // True when the window system reports every part of the client area that needs paint with its
  // rectangle, the first showing included (an X server exposes a window as it is mapped); the layer then
  // paints on those reports alone. Otherwise showing the window marks all of the client area.
  virtual bool ReportsExposures() const { return false; }
  // Makes the window cover its screen, without a frame, or gives it back its designed size and place;
  // the window then reports its new client size as a FullScreen event (forms/core/full_screen.h has what
  // the layer does with it). A platform that cannot does nothing.
  virtual void SetFullScreen(bool /*on*/) {}
  // Shows or hides the pointer while it is over the window.
  virtual void ShowPointer(bool /*shown*/) {}
  // Shows `caption_utf8` as the window's title from now on (the design's caption until then).
  virtual void SetCaption(const std::string& caption_utf8) = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // --- The window and its events. ---
  // Builds the window hidden, scaled to its screen's density.
  virtual std::unique_ptr<Window> CreateWindow(const WindowDesign& design) = 0;
  // The next input or window event. Waits at most `timeout_ms` (negative: until one comes; 0: only
  // looks); false when none came in time.
  virtual bool NextEvent(Event& event, int64_t timeout_ms) = 0;
  // Hands a message link's event to the loop as an Event of kind Link, in the order posted, and wakes
  // the event wait (a modal box's too). Safe to call from any thread; never blocks for long.
  virtual void PostLink(LinkEvent event) = 0;

  // --- The clock and timers. ---
  // Milliseconds on a monotonic clock.
  virtual uint64_t NowMs() = 0;
  // A timer being switched on asks for a platform timer, which the platform may refuse.
  virtual bool AcquireTimer() = 0;
  virtual void ReleaseTimer() = 0;

  // --- The error box. ---
  // A modal error box with a stop icon and an OK button; returns when it is dismissed.
  virtual void ShowErrorBox(const std::string& title_utf8, const std::string& text_utf8) = 0;

  // --- The program. ---
  // Ends the process at once with `exit_code`, without a close event.
  [[noreturn]] virtual void Halt(int exit_code) = 0;
  // The program's file name without its folder, e.g. "duelpad" or "duelpad.exe".
  virtual std::string ProgramFileName() = 0;
  // Hands a sentence to assistive technology, to be read out after what it is reading now. Platforms
  // without a way to do that (the desktops: the screen reader reads the window) do nothing.
  virtual void Announce(const std::string& /*text_utf8*/) {}

  // --- The user's language. ---
  // The languages the user reads, most preferred first, as the platform names them ("de-DE", "pt_BR.UTF-8",
  // "en"); empty where the user asked for none (the C locale), and on platforms that cannot say.
  virtual std::vector<std::string> UserLanguages() { return {}; }
};

// The backend linked into the program.
Backend& Current();

// The program's file name from the path the system gives for it: what follows the last '/' (or '\\', where
// `backslash_too`, as on Windows); "program" when the system gave none.
std::string ProgramFileNameOf(std::string_view path, bool backslash_too = false);

}  // namespace forms::platform
