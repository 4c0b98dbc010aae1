// The web backend: a program in a web page, built with emscripten.
//
// Window: the page's <canvas> (the one the page hands over, else its first); CSS size = client size,
//   pixel size = the frame's; hidden until shown. Caption: the page's title. Icon: the page's favicon.
// Exposure areas: none, a canvas keeps its pixels; a canvas whose memory the browser took back is
//   repainted whole when it is restored.
// Paint: putImageData of the rectangle drawn, converted to RGBA (web_window.cpp).
// Message loop: the layer's own. A wait suspends the program (Asyncify) and gives the thread back to
//   the browser until input arrives or the deadline passes.
// Timers: absolute deadlines on the page's monotonic clock (performance.now), in the event wait; never
//   refused.
// Keys: KeyboardEvent.code, with .key for the layout's Latin letters and Num Lock, to virtual keys
//   (table in web_keys.cpp); automatic repeats too. Keys that would scroll the page or move the focus
//   away are kept from the page; shortcuts with Ctrl, Alt or the system key, and function keys, are not.
// Mouse: presses on the canvas, left, middle and right, at their client position; every second press
//   of a series (MouseEvent.detail) is a double click. No context menu on the canvas.
// Files: fetched from the page's folder (web_read_file.cpp); the full path is the file's address, the
//   reason the HTTP status text.
// Text: the browser's text drawing (web_text.js, web_font_engine.cpp).
// Error box: a blocking alert until the layer draws its own box.
// Halt: the listeners and the canvas go, the page is told (Module.onHalt), the program's stack unwinds.
// Close: none; closing the page ends the program with it.
#include <emscripten/emscripten.h>

#include <cmath>
#include <memory>
#include <string>

#include "forms/core/platform.h"
#include "forms/web/browser.h"
#include "forms/web/web_keys.h"
#include "forms/web/web_window.h"

namespace forms::web {
namespace {

EM_JS(void, forms_web_alert, (const char* title, const char* text), {
  alert(UTF8ToString(title) + '\n\n' + UTF8ToString(text));
});

class WebBackend : public platform::Backend {
 public:
  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowDesign& design) override {
    return std::make_unique<WebWindow>(design);
  }

  // Whole milliseconds since the backend started, on the page's monotonic clock.
  uint64_t NowMs() override { return static_cast<uint64_t>(std::floor(emscripten_get_now() - start_)); }

  bool NextEvent(platform::Event& event, int64_t timeout_ms) override {
    // The moment the clock reaches NowMs() + timeout_ms: the start of that millisecond.
    const double until = timeout_ms > 0 ? start_ + static_cast<double>(NowMs() + timeout_ms) : -1;
    while (true) {
      if (TakeEvent(event)) return true;
      if (timeout_ms == 0) return false;
      if (timeout_ms > 0 && emscripten_get_now() >= until) return false;
      forms_web_wait(until);
    }
  }

  bool AcquireTimer() override { return true; }  // the layer's own timers cannot run out
  void ReleaseTimer() override {}

  void ShowErrorBox(const std::string& title, const std::string& text) override {
    forms_web_alert(title.c_str(), text.c_str());
  }

  [[noreturn]] void Halt(int exit_code) override { forms_web_halt(exit_code); }

  std::string ProgramFileName() override {
    char name[256] = "";
    forms_web_program_name(name, sizeof name);
    const std::string full = name;
    return full.substr(full.find_last_of('/') + 1);
  }

 private:
  // The next queued input the layer has a use for; false when none is queued.
  bool TakeEvent(platform::Event& event) {
    while (true) {
      int32_t numbers[5] = {};
      char code[64] = "";
      char key[64] = "";
      const int kind = forms_web_take_event(numbers, code, sizeof code, key, sizeof key);
      const auto& [button, x, y, clicks, modifiers] = numbers;
      event = platform::Event{};
      event.shift = ShiftState(modifiers & 1, modifiers & 2, modifiers & 4);
      switch (kind) {
        case kFormsWebNone:
          return false;
        case kFormsWebKey:
          if (const auto vk = VirtualKey(code, key)) {
            event.kind = platform::Event::Kind::KeyDown;
            event.key = *vk;
            return true;
          }
          break;
        case kFormsWebPress:
          event.kind = platform::Event::Kind::MouseDown;
          event.button = button == 1 ? mbMiddle : button == 2 ? mbRight : mbLeft;
          event.x = x;
          event.y = y;
          // The platform reports every second press of a click series as a double click; the third
          // starts a new series.
          if (clicks >= 2 && clicks % 2 == 0) event.shift << ssDouble;
          return true;
        case kFormsWebRepaint:
          event.kind = platform::Event::Kind::Expose;
          return true;
      }
    }
  }

  const double start_ = emscripten_get_now();
};

}  // namespace
}  // namespace forms::web

namespace forms::platform {
Backend& Current() {
  static Backend* backend = new web::WebBackend;
  return *backend;
}
}  // namespace forms::platform
