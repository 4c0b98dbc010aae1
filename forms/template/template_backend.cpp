// The template of a new backend: copy this folder to forms/<name>/, add a line to the backends' table
// (forms/CMakeLists.txt) and one to the floors (cmake/include_floors.cmake), then fill in every function
// below; each says what the port owes the layer. The build compiles this file on every platform and links
// it into nothing, so it keeps up with the seam (forms/core/platform.h). The headless backend
// (forms/headless) is the smallest working one to compare with.
//
// A backend's main file opens with the one checklist every backend keeps, the same rows in the same order,
// [X] where it provides the row (and how), [ ] where it does not (and why):
//  [ ] Window: one native window per CreateWindow, hidden until Show, its client area the design's scaled
//      to its screen (platform::ScaledDesign); Storage() where the window has memory the frame can live in.
//  [ ] Showing: Present copies the given area of the frame to the screen, at once.
//  [ ] Exposure areas: the parts the window system asks to repaint, as Expose events; ReportsExposures()
//      true only where every one is reported, the first showing's included.
//  [ ] Paint: the core's (TForm::PaintInvalid); a backend only reports what needs paint.
//  [ ] Timers and clock: NowMs on a monotonic clock; NextEvent waits until the earliest deadline the core
//      gives it; AcquireTimer refuses where the system runs out of timers.
//  [ ] Keys: the system's keys to virtual-key codes (a table of the backend's own) with the held modifiers
//      (HeldShiftState); the core drops a plain Tab.
//  [ ] Mouse and touch: presses as MouseDown at client device pixels, every second press of a series with
//      ssDouble (IsDoubleClick).
//  [ ] Error box: modal, with a stop icon and OK, owned by the window; the layer's own picture
//      (forms/core/error_box.h) run in the core's modal loop (forms/core/modal_boxes.h) where the system
//      has no message box.
//  [ ] Placement: the outer corner at the scaled designed place, moved into the work area by the core's
//      rule (forms/core/placement.h).
//  [ ] Title: the caption, UTF-8, as the window's title.
//  [ ] Density: the screen's pixels per inch as the window is built (Window::Dpi), and DpiChange events
//      when it moves to a screen of another.
//  [ ] File reading: the platform's reader (forms/core/file_reader.h), named in the backends' table.
//  [ ] Text engine: the platform's engine (forms/core/font_engine.h); PrepareDefaultFontEngine as early
//      as the backend can.
//  [ ] Announcements: Announce hands a sentence to assistive technology where the system has a way.
//  [ ] Halt: the process ends at once with the exit code, static objects released.
//  [ ] Lost display: the process ends with a message on standard error and exit code 1.
//  [ ] Game controllers: not here: a port gives each pad a side through the core's PadSides (forms/core/pads.h)
//      and queues its presses as PadButton events; the edition's pad table does the rest.
//  [ ] Full screen: SetFullScreen covers the screen without a frame (or gives back the designed size and
//      place) and reports the new client size as one FullScreen event; ShowPointer; motion as PointerMove.
//      The layout on the screen is the core's (forms/core/full_screen.h).
//  [ ] Links to a game server: PostLink queues a link's event from any thread and wakes the event wait
//      (the error box's too), which returns it as a Link event; the platform's message link
//      (forms/core/message_link.h) is a library of its own.
//  [ ] Language: UserLanguages gives the languages the user reads, as the platform's programs choose
//      theirs (POSIX: languages.h's PosixMessageLanguages), or none to keep the programs' own texts.
// Missing features: all of the above, until a port fills them in.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "forms/core/font_engine.h"
#include "forms/core/platform.h"

namespace forms::template_backend {
namespace {

class TemplateWindow : public platform::Window {
 public:
  // Builds the native window hidden: the design's caption as its title, its icon, and a client area of
  // the design's size scaled to the screen (platform::ScaledDesign(design, Scale(Dpi()))), its outer
  // corner placed by the core's rule (forms/core/placement.h).
  explicit TemplateWindow(const platform::WindowDesign& design) : design_(design) {}

  // The pixels per inch of the screen the window is built for; 96 where the system has no density.
  int Dpi() const override { return Scale::kDesignDpi; }

  // Maps the window. Where the system reports exposures (ReportsExposures), the first showing comes as
  // Expose events; otherwise the core paints the whole client area after this.
  void Show() override {}

  // Makes the window cover its screen without a frame, or gives back its designed size and place; then
  // queues one FullScreen event with the new client size. Hides or shows the pointer over the window.
  void SetFullScreen(bool /*on*/) override {
    std::fprintf(stderr, "SetFullScreen() not available on this platform\n");
  }
  void ShowPointer(bool /*shown*/) override {}

  // Shows a new title (UTF-8) in place of the design's caption.
  void SetCaption(const std::string& caption_utf8) override { design_.caption_utf8 = caption_utf8; }

  // Copies `area` of the frame (the client area, in device pixels) to the screen before returning.
  void Present(const Frame& /*frame*/, const Rect& /*area*/) override {}

  // Optional: memory of the window's own the core can draw the frame in (a shared buffer, a surface), so
  // that Present copies nothing. Null: the core keeps the frame in its own memory.
  FrameStorage* Storage() override { return nullptr; }

  // True only where the system reports every part of the client area that needs paint, the first showing
  // included (an X server does); false makes the core paint the whole client area when shown.
  bool ReportsExposures() const override { return false; }

 private:
  platform::WindowDesign design_;
};

class TemplateBackend : public platform::Backend {
 public:
  // Made at the program's start (Application->Initialize): connect to the window system here, and start
  // the text engine's face lookup so that it runs beside the system's start.
  TemplateBackend() { PrepareDefaultFontEngine(); }

  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowDesign& design) override {
    return std::make_unique<TemplateWindow>(design);
  }

  // The next event: KeyDown (virtual-key code and modifiers), MouseDown (button, client device pixel,
  // ssDouble on every second press), Expose (the area, empty for all), Resize (the new client size), Close
  // (the user closes the window), DpiChange (then a Resize). Waits at most `timeout_ms`: negative until
  // one comes, 0 only looks. False when none came in time; the core then delivers the due timer ticks.
  bool NextEvent(platform::Event& /*event*/, int64_t /*timeout_ms*/) override { return false; }

  // Called from any thread (a link's own): keeps the event, in order, for NextEvent to return as a Link
  // event, and makes a wait in progress return at once.
  void PostLink(LinkEvent /*event*/) override {
    std::fprintf(stderr, "PostLink() not available on this platform\n");
  }

  // Milliseconds on a monotonic clock (never going back, unmoved by the wall clock).
  uint64_t NowMs() override { return 0; }

  // Each running timer holds one of the system's timers where the system has a limited number, so that
  // a switch-on is refused (false) as the system would; otherwise always true.
  bool AcquireTimer() override { return true; }
  void ReleaseTimer() override {}

  // A modal box titled `title_utf8` with a stop icon, `text_utf8` and one OK button, owned by the window;
  // returns once dismissed. While it is open the core's modal rules hold (TApplication::RunModal or
  // ModalScope): the window takes no input, but repaints and timers go on.
  void ShowErrorBox(const std::string& title_utf8, const std::string& text_utf8) override {
    std::fprintf(stderr, "%s: %s\n", title_utf8.c_str(), text_utf8.c_str());
  }

  // Ends the process at once with `exit_code`, without a close event; static objects are released.
  [[noreturn]] void Halt(int exit_code) override { std::exit(exit_code); }

  // The program's file name without its folder (platform::ProgramFileNameOf on the system's path of it).
  std::string ProgramFileName() override { return platform::ProgramFileNameOf(""); }

  // Hands a sentence to assistive technology, after what it is reading now; nothing where the system's
  // screen reader reads the window itself.
  void Announce(const std::string& /*text_utf8*/) override {}

  // The languages the user reads, most preferred first, as the platform's own programs find them; none
  // keeps the programs' own texts.
  std::vector<std::string> UserLanguages() override { return {}; }
};

}  // namespace
}  // namespace forms::template_backend

namespace forms::platform {
// The backend linked into the program: made once, on first use, and never destroyed, so that windows and
// timers may still be used while static objects are released.
Backend& Current() {
  static Backend* backend = new template_backend::TemplateBackend;
  return *backend;
}
}  // namespace forms::platform
