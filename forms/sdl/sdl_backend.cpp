// The SDL2 backend: one real window, its events, the clock and the error box, on SDL's X11 and Wayland
// drivers (only those: see StartVideo).
//
// What it provides, and how (where Wayland differs, its line says so):
//  [X] Window: one SDL window, hidden until shown, its client area the design's scaled to the screen
//      (sdl_window.cpp).
//  [X] Showing: the window surface, only the changed rectangles pushed. Wayland: shared-memory buffers of
//      our own at the output's scale (wayland_surface.cpp); SDL has no surface there without OpenGL.
//      Resizing: north-west bit gravity on X11, so that the server exposes only the uncovered strips.
//  [X] Exposure areas: the X server's Expose rectangles, from SDL's raw X events (x11_display.cpp), the
//      first showing's included. Wayland: none after the first showing; the compositor keeps the
//      window's pixels.
//  [X] Paint: the core's; restoring brings no paint of its own, only the exposures that follow it.
//  [X] Timers and clock: std::chrono::steady_clock; absolute deadlines in the event wait; never refused.
//  [X] Keys: scancode + layout to virtual keys (table in sdl_keys.cpp). Wayland: the same scancodes, from
//      the compositor's keymap.
//  [X] Mouse and touch: left, middle and right presses, the activating press included; every second press
//      of a click series carries ssDouble. Touch: no events of its own; the mouse presses SDL makes of
//      touches (its default) arrive as presses.
//  [X] Error box: the layer's own box in a window of its own (sdl_error_box.cpp), scaled with the desktop,
//      run by the core's modal loop; SDL's message box, then standard error, where no window can be made.
//      Tied to its owner: transient for it (X11), its dialog (Wayland).
//  [X] Placement: the outer corner at the scaled designed place; where that puts the window, frame
//      included, past its monitor's work area (the monitor less _NET_WORKAREA's leave-outs, read through
//      SDL), the core's rule moves it in (forms/core/placement.h). Wayland: the compositor places windows.
//  [X] Title: _NET_WM_NAME by SDL, WM_NAME as COMPOUND_TEXT (x11_display.cpp). Wayland: the toplevel's
//      title by SDL.
//  [X] Density: Xft.dpi from the X display's resource database, read when the window is built
//      (sdl_display_scale.cpp). Wayland: the output's scale, followed while running: a change of the scale
//      of the window's output (reported by the compositor, wayland_outputs.cpp) or a move to an output of
//      another scale (SDL's) comes as a DpiChange and a Resize.
//  [X] File reading: POSIX (forms_files_posix, forms/posix/read_file.cpp).
//  [X] Text engine: FreeType (forms_text_freetype); the face lookup begun as the backend is made, at the
//      program's start (PrepareDefaultFontEngine), beside SDL's start.
//  [ ] Announcements: not here: the desktop's screen reader reads the window itself.
//  [X] Halt: std::exit with the exit code.
//  [X] Lost display: the process ends at once with a message on standard error and exit code 1. Wayland:
//      SDL reports the lost compositor as a quit, which is told apart by the dead connection.
//  [X] Game controllers: SDL's game controller API, its mapping database and hot-plugging (sdl_pads.cpp);
//      started after the window's first frame, at the loop's first wait; the side on the player lights
//      (SDL_GameControllerSetPlayerIndex). While no joystick is open a thread blocked on inotify of
//      /dev/input wakes SDL's wait for a new one (device_watch.h): nothing wakes while idle.
//  [X] Full screen: SDL's desktop full screen (the display's own mode, no mode switch), on X11 and Wayland;
//      the first size after a switch is reported as a FullScreen event; SDL gives back the windowed size
//      and place on leaving. The pointer hidden and shown with SDL_ShowCursor; motion reported.
//  [X] Links to a game server: PostLink queues the link's event under a lock and pushes a registered SDL
//      user event, which wakes SDL's wait (the error box's, run by the core's loop, too); the wait takes
//      the queued events in order. The link itself is forms/link_asio's.
//  [X] Language: the POSIX locale in gettext's order (setlocale(LC_MESSAGES, "") from LC_ALL, LC_MESSAGES,
//      LANG; then LANGUAGE's list unless that locale is C), languages.cpp.
// Missing features: announcements (not needed on the desktop).
#include <unistd.h>

#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "forms/core/font_engine.h"
#include "forms/core/languages.h"
#include "forms/core/modal_boxes.h"
#include "forms/core/platform.h"
#include "forms/sdl/sdl_error_box.h"
#include "forms/sdl/sdl_keys.h"
#include "forms/sdl/sdl_pads.h"
#include "forms/sdl/sdl_window.h"
#include "forms/sdl/wayland_outputs.h"
#include "forms/sdl/wayland_surface.h"
#include "forms/sdl/x11_display.h"

namespace forms::sdl {
namespace {

class SdlBackend : public platform::Backend {
  using Clock = std::chrono::steady_clock;

 public:
  // The backend is made when the program starts (Application->Initialize). The face is looked up from
  // then on, beside SDL's start; the first text waits for it.
  SdlBackend() : link_wake_(SDL_RegisterEvents(1)) { PrepareDefaultFontEngine(); }

  void PostLink(LinkEvent link) override {
    {
      const std::lock_guard lock(links_mutex_);
      links_.push_back(std::move(link));
    }
    // Only a wake-up: the events themselves stay in the queue above, so none is lost or leaked when SDL
    // is not started yet or its queue is full.
    if (link_wake_ == static_cast<Uint32>(-1) || !SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event wake{};
    wake.type = link_wake_;
    SDL_PushEvent(&wake);
  }

  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowDesign& design) override {
    StartVideo();
    auto window = std::make_unique<SdlWindow>(design);
    if (!window->Created()) {
      std::fprintf(stderr, "%s: cannot open a window: %s\n", ProgramFileName().c_str(), SDL_GetError());
      std::exit(1);
    }
    x11::PrepareMainWindow(window->Handle(), design.caption_utf8);
    window_ = window.get();
    // The application destroys its window when its loop ends; events after that belong to no window.
    window->OnDestroyed([this] { window_ = nullptr; });
    return window;
  }

  // Whole milliseconds of a monotonic clock, counted from the backend's start. The backend keeps the clock
  // itself, rather than asking SDL, so that it knows the exact moment each millisecond begins.
  uint64_t NowMs() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count());
  }

  bool NextEvent(platform::Event& event, int64_t timeout_ms) override {
    // With a timeout: the moment the clock reaches NowMs() + timeout_ms.
    const Clock::time_point deadline = start_ + std::chrono::milliseconds(timeout_ms > 0 ? NowMs() + timeout_ms : 0);
    if (timeout_ms != 0) wait_allowed_until_ = timeout_ms > 0 ? deadline : Clock::time_point::max();
    // The controllers are started once the window's first frame is out: the loop's first wait.
    if (timeout_ms != 0 && window_ != nullptr && !pads_.Started()) pads_.Start();
    while (true) {
      if (boxes_.WaitEnds()) return false;
      if (boxes_.TakeHeldQuit()) {
        event.kind = platform::Event::Kind::Close;
        return true;
      }
      if (TakePending(event)) return true;
      if (TakeLink(event)) return true;
      SDL_Event e;
      if (!WaitForEvent(e, timeout_ms, deadline)) {
        if (timeout_ms != 0 || !exposure_open_ || !WaitForExposureRest(e)) {
          // The queue is drained: the next wait is the loop's own.
          if (timeout_ms == 0) wait_allowed_until_ = Clock::time_point::min();
          return false;
        }
      }
      if (e.type == SDL_QUIT) wayland::EndIfDisconnected();
      if (e.type == SDL_QUIT && boxes_.HoldQuit()) continue;
      if (boxes_.Offer(e)) continue;
      const bool rescaled = FollowOutputScale(e);
      platform::Event translated;
      // The resize that follows a new scale already has the window's new size.
      if (Translate(e, translated) && !(rescaled && translated.kind == platform::Event::Kind::Resize)) {
        pending_.push_back(translated);
      }
      if (TakePending(event)) return true;
    }
  }

  bool AcquireTimer() override { return true; }  // the layer's own timers cannot run out
  void ReleaseTimer() override {}

  void ShowErrorBox(const std::string& title, const std::string& text) override {
    StartVideo();
    SdlErrorBox box(title, text, window_ != nullptr ? window_->Handle() : nullptr);
    if (!box.Created()) {
      if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0) {
        // No way to show a box: the message still reaches the user.
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
      }
      return;
    }
    boxes_.Run(box);
  }

  [[noreturn]] void Halt(int exit_code) override { std::exit(exit_code); }

  std::string ProgramFileName() override {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return platform::ProgramFileNameOf(std::string_view(path, n > 0 ? static_cast<size_t>(n) : 0));
  }

  std::vector<std::string> UserLanguages() override {
    // As gettext: the messages locale as the C library resolves it, then LANGUAGE where it is not C.
    return PosixMessageLanguages(std::setlocale(LC_MESSAGES, ""), std::getenv("LANGUAGE"));
  }

 private:
  void StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The window surface without OpenGL: much faster to start, far less memory, and updates push
    // only the rectangles that changed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The press that activates the window is a press like any other.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Only drivers that show a window on a desktop. Without a display SDL 2.26 would otherwise fall back
    // to its "offscreen" driver: the program would run unseen for ever, polling every millisecond. Its
    // KMSDRM driver (a console without a desktop) shows nothing without OpenGL ES and offers neither a
    // second window for the error box nor a pointer to click with. The environment variable
    // SDL_VIDEODRIVER still overrides this list, as SDL documents.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
    if (!InitVideo()) {
      std::fprintf(stderr, "%s: cannot open a window, no display to show it on (%s)\n", ProgramFileName().c_str(),
                   SDL_GetError());
      std::exit(1);
    }
    SDL_StopTextInput();
    x11::Start(ProgramFileName());
    wayland::Start(ProgramFileName());
  }

  // SDL's video subsystem, its X11 driver started without a compose table (x11_display.h). Should SDL
  // have taken another driver after all (an X server named but not answering), it is started again with
  // the environment as it was, so that nothing but the X11 driver ever sees the empty table.
  static bool InitVideo() {
    {
      const x11::EmptyComposeTable empty_compose_table;
      if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
      if (!empty_compose_table.Applied() || x11::Active()) return true;
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return SDL_Init(SDL_INIT_VIDEO) == 0;
  }

  // The next SDL event: waits at most until `deadline` with a positive timeout, for ever with a
  // negative one, not at all with 0.
  bool WaitForEvent(SDL_Event& e, int64_t timeout_ms, Clock::time_point deadline) {
    if (timeout_ms == 0) return SDL_PollEvent(&e) != 0;
    if (timeout_ms < 0) return SDL_WaitEvent(&e) != 0;
    while (true) {
      // SDL waits in whole milliseconds and wakes one or two late; it is asked for the time left less
      // two milliseconds, and the rest is slept to the deadline itself. The schedule is absolute, so
      // lateness never accumulates.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 2) break;
      if (SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(left - 2, INT_MAX)))) return true;
    }
    std::this_thread::sleep_until(deadline);
    return SDL_PollEvent(&e) != 0;
  }

  // The server reports an exposure in several rectangles one right after the other. Once the queue is
  // drained with an exposure open, the rest is waited for, so that the exposure is painted once; but only
  // as long as the loop would have waited anyway, so that no due tick comes late for it.
  bool WaitForExposureRest(SDL_Event& e) {
    exposure_open_ = false;
    const Clock::time_point now = Clock::now();
    if (wait_allowed_until_ <= now) return false;
    const Clock::time_point until =
        std::min(wait_allowed_until_ - now, Clock::duration(std::chrono::milliseconds(kExposureRestMs))) + now;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    return left > 0 && WaitForEvent(e, left, until);
  }

  bool TakeLink(platform::Event& event) {
    const std::lock_guard lock(links_mutex_);
    if (links_.empty()) return false;
    event.kind = platform::Event::Kind::Link;
    event.link = std::move(links_.front());
    links_.pop_front();
    return true;
  }

  bool TakePending(platform::Event& event) {
    if (pending_.empty()) return false;
    event = pending_.front();
    pending_.pop_front();
    return true;
  }

  // Wayland: after the window's events and the compositor's report of a new output scale, the window
  // takes the scale of the output it is on. A new one is queued as a DpiChange, which has the core draw
  // everything anew at it, then a Resize to the window's size at it: the window keeps its size in the
  // output's units, and with it its place, which is the compositor's.
  bool FollowOutputScale(const SDL_Event& e) {
    if (window_ == nullptr) return false;
    if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_->Id()) {
      // SDL reports the output the compositor shows the window on as a move onto that display.
      if (e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED) {
        window_->OnOutput();
      }
    } else if (e.type != wayland::ScaleChangeEvent() || e.type == 0) {
      return false;
    }
    const int dpi = window_->FollowOutputScale();
    if (dpi == 0) return false;
    platform::Event change;
    change.kind = platform::Event::Kind::DpiChange;
    change.dpi = dpi;
    pending_.push_back(change);
    platform::Event resize;
    resize.kind = platform::Event::Kind::Resize;
    window_->PixelSize(&resize.width, &resize.height);
    pending_.push_back(resize);
    return true;
  }

  bool Translate(const SDL_Event& e, platform::Event& event) {
    // A link's wake-up: its events are taken from their own queue.
    if (e.type == link_wake_) return false;
    if (window_ == nullptr) return false;
    switch (e.type) {
      case SDL_QUIT:
        event.kind = platform::Event::Kind::Close;
        return true;
      case SDL_KEYDOWN: {
        if (e.key.windowID != window_->Id()) return false;
        const auto vk = VirtualKey(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod);
        if (!vk) return false;
        event.kind = platform::Event::Kind::KeyDown;
        event.key = *vk;
        event.shift = ShiftState(e.key.keysym.mod);
        return true;
      }
      case SDL_MOUSEBUTTONDOWN: {
        if (e.button.windowID != window_->Id()) return false;
        if (e.button.button == SDL_BUTTON_LEFT) {
          event.button = mbLeft;
        } else if (e.button.button == SDL_BUTTON_MIDDLE) {
          event.button = mbMiddle;
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
          event.button = mbRight;
        } else {
          return false;
        }
        event.kind = platform::Event::Kind::MouseDown;
        event.x = window_->ToPixels(e.button.x);
        event.y = window_->ToPixels(e.button.y);
        event.shift = ShiftState(static_cast<Uint16>(SDL_GetModState()));
        if (IsDoubleClick(e.button.clicks)) event.shift << ssDouble;
        return true;
      }
      case SDL_MOUSEMOTION:
        if (e.motion.windowID != window_->Id()) return false;
        event.kind = platform::Event::Kind::PointerMove;
        return true;
      case SDL_SYSWMEVENT: {
        const auto exposure = x11::ExposureOf(e, window_->XWindow());
        if (!exposure) return false;
        exposure_open_ = exposure->more;
        event.kind = platform::Event::Kind::Expose;
        event.area = exposure->area;
        return true;
      }
      case SDL_WINDOWEVENT:
        if (e.window.windowID != window_->Id()) return false;
        window_->PlaceFrame();
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            window_->SurfaceLost();
            // The first size after entering or leaving full screen is reported as that.
            event.kind = window_->TakeFullScreenChange(&event.full_screen) ? platform::Event::Kind::FullScreen
                                                                           : platform::Event::Kind::Resize;
            window_->PixelSize(&event.width, &event.height);
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
            // On X11 the raw Expose events above carry the rectangles. Other drivers give none, so all
            // of the client area is repainted.
            if (window_->ReportsExposures()) return false;
            window_->SurfaceLost();
            event.kind = platform::Event::Kind::Expose;
            event.area = {};
            return true;
          case SDL_WINDOWEVENT_CLOSE:
            event.kind = platform::Event::Kind::Close;
            return true;
          default:
            // Restoring a minimised window is no paint of its own: the exposures that follow it are.
            return false;
        }
      default:
        // The controllers' events, and the watch's wake-ups.
        return pads_.Translate(e, event);
    }
  }

  const Clock::time_point start_ = Clock::now();
  // How long the rest of an exposure reported in several rectangles is waited for.
  static constexpr int64_t kExposureRestMs = 100;
  SdlPads pads_;
  SdlWindow* window_ = nullptr;
  ModalBoxes<SdlErrorBox> boxes_;  // the open error boxes
  std::deque<platform::Event> pending_;  // translated events not yet returned (one SDL event may make several)
  bool exposure_open_ = false;     // the last exposure said that more rectangles follow
  const Uint32 link_wake_;         // the user event that wakes the wait for a posted link event
  std::mutex links_mutex_;
  std::deque<LinkEvent> links_;    // posted link events, oldest first
  // Until when the loop's last wait would have blocked (its tick's deadline); in the past once a drain
  // ended, or when the loop had a tick due.
  Clock::time_point wait_allowed_until_ = Clock::time_point::min();
};

}  // namespace
}  // namespace forms::sdl

namespace forms::platform {
Backend& Current() {
  static Backend* backend = new sdl::SdlBackend;
  return *backend;
}
}  // namespace forms::platform
