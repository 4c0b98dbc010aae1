// The SDL2 backend: one real window, its events, the clock and the error box.
// Density: Xft.dpi from the X display's resource database; on Wayland the output's scale, which SDL
// applies to the window's pixels (sdl_display_scale.cpp). Read when the window is built.
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "forms/core/font_engine.h"
#include "forms/core/platform.h"
#include "forms/sdl/sdl_display_scale.h"
#include "forms/sdl/sdl_keys.h"
#include "forms/sdl/sdl_window.h"

namespace forms::sdl {
namespace {

class SdlBackend : public platform::Backend {
 public:
  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowDesign& design) override {
    StartVideo();
    auto window = std::make_unique<SdlWindow>(design);
    if (!window->Created()) {
      std::fprintf(stderr, "%s: cannot open a window: %s\n", ProgramFileName().c_str(), SDL_GetError());
      std::exit(1);
    }
    window_ = window.get();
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
    while (true) {
      SDL_Event e;
      int got = 0;
      if (timeout_ms == 0) {
        got = SDL_PollEvent(&e);
      } else if (timeout_ms < 0) {
        got = SDL_WaitEvent(&e);
      } else {
        // SDL waits in whole milliseconds and wakes one or two late; it is asked for the time left less
        // two milliseconds, and the rest is slept to the deadline itself. The schedule is absolute, so
        // lateness never accumulates.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left > 2) {
          got = SDL_WaitEventTimeout(&e, static_cast<int>(std::min<int64_t>(left - 2, INT_MAX)));
          if (!got) continue;
        } else {
          std::this_thread::sleep_until(deadline);
          got = SDL_PollEvent(&e);
        }
      }
      if (!got) return false;
      if (Translate(e, event)) return true;
    }
  }

  bool AcquireTimer() override { return true; }  // the layer's own timers cannot run out
  void ReleaseTimer() override {}

  void ShowErrorBox(const std::string& title, const std::string& text) override {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) != 0) {
      // No way to show a box (no display): the message still reaches the user.
      std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    }
  }

  [[noreturn]] void Halt(int exit_code) override { std::exit(exit_code); }

  std::string ProgramFileName() override {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return "program";
    const std::string full(path, static_cast<size_t>(n));
    return full.substr(full.find_last_of('/') + 1);
  }

 private:
  void StartVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return;
    // The face is looked up before SDL starts, so that fontconfig's passing memory is handed back while
    // little else is resident (see PrepareDefaultFontEngine).
    PrepareDefaultFontEngine();
    // The window surface without OpenGL: much faster to start, far less memory, and updates push
    // only the rectangles that changed.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The press that activates the window is a press like any other.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Only drivers that show a window on a screen. Without a display SDL 2.26 would otherwise fall back
    // to its "offscreen" driver: the program would run unseen for ever, polling every millisecond. The
    // environment variable SDL_VIDEODRIVER still overrides this list, as SDL documents.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland,KMSDRM");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "%s: cannot open a window, no display to show it on (%s)\n", ProgramFileName().c_str(),
                   SDL_GetError());
      std::exit(1);
    }
    SDL_StopTextInput();
  }

  bool Translate(const SDL_Event& e, platform::Event& event) {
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
        event.x = ToPixels(window_->Handle(), e.button.x);
        event.y = ToPixels(window_->Handle(), e.button.y);
        event.shift = ShiftState(static_cast<Uint16>(SDL_GetModState()));
        // The platform reports every second press of a click series as a double click; the third
        // starts a new series.
        if (e.button.clicks >= 2 && e.button.clicks % 2 == 0) event.shift << ssDouble;
        return true;
      }
      case SDL_WINDOWEVENT:
        if (e.window.windowID != window_->Id()) return false;
        window_->PlaceFrame();
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            window_->SurfaceLost();
            expose_from_resize_ = true;
            event.kind = platform::Event::Kind::Resize;
            PixelSize(window_->Handle(), &event.width, &event.height);
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
            // The exposure that follows a size change is the new strips, which the size change
            // already marked; any other exposure carries no rectangle, and the X server keeps no
            // copy of covered parts, so all of the client area is repainted.
            if (expose_from_resize_) {
              expose_from_resize_ = false;
              return false;
            }
            window_->SurfaceLost();
            event.kind = platform::Event::Kind::Expose;
            event.area = {};
            return true;
          case SDL_WINDOWEVENT_RESTORED:
            window_->SurfaceLost();
            event.kind = platform::Event::Kind::Expose;
            event.area = {};
            return true;
          case SDL_WINDOWEVENT_CLOSE:
            event.kind = platform::Event::Kind::Close;
            return true;
          default:
            return false;
        }
      default:
        return false;
    }
  }

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start_ = Clock::now();
  SdlWindow* window_ = nullptr;
  bool expose_from_resize_ = false;
};

}  // namespace
}  // namespace forms::sdl

namespace forms::platform {
Backend& Current() {
  static Backend* backend = new sdl::SdlBackend;
  return *backend;
}
}  // namespace forms::platform
