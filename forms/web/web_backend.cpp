// The web backend: a program in a web page, built with emscripten.
//
// What it provides, and how:
//  [X] Window: the page's <canvas> (the one the page hands over, else its first); pixel size = the frame's,
//      CSS size = those pixels over the device pixel ratio, its corner on a device pixel, so that the
//      browser resamples nothing; hidden until shown. Shown at the client size in CSS pixels, or, in a room
//      the page marks (data-room on the canvas's parent), as large as the room allows with the proportions
//      kept, centred. Close: none; closing the page ends the program with it.
//  [X] Showing: putImageData of the rectangle drawn, converted to RGBA (web_window.cpp).
//  [X] Exposure areas: none, a canvas keeps its pixels; a canvas whose memory the browser took back is
//      repainted whole when it is restored.
//  [X] Paint: the core's. Message loop: the layer's own; a wait suspends the program (Asyncify) and gives
//      the thread back to the browser until input arrives or the deadline passes.
//  [X] Timers and clock: absolute deadlines on the page's monotonic clock (performance.now), in the event
//      wait; never refused.
//  [X] Keys: KeyboardEvent.code, with .key for the layout's Latin letters and Num Lock, to virtual keys
//      (table in web_keys.cpp); automatic repeats too; queued from the moment the script starts, so that a
//      key pressed while the program loads is not lost. Keys that would scroll the page are kept from the
//      page; Tab (the focus leaves for the page's links), shortcuts with Ctrl, Alt or the system key, and
//      function keys are not; Enter and Space on a focused link or button are that control's.
//  [X] Mouse and touch: presses on the canvas at the device pixel under the pointer (from the pointer
//      event's fractional position): the mouse's left, middle and right buttons, every finger and pen as
//      a left press where it lands, in the order they land. Every second press of a series is a double
//      click: the mouse's series as the system counts them (MouseEvent.detail), a finger's two taps within
//      500 ms at one place. No context menu, scrolling, zooming or selection on the canvas.
//  [X] Error box: the layer's own box in a small window over the game (web_error_box.cpp), at the page's
//      density, run by the core's modal loop: presses elsewhere on the page do nothing, keys are the box's.
//  [ ] Placement: not here: the page places the canvas.
//  [X] Title: the page's title. Icon: the page's favicon.
//  [X] Density: the fit times the page's device pixel ratio × 96, read when the window is built and
//      followed as it changes (page zoom, another screen, rotation, a resized room): the canvas takes the
//      new frame's pixels.
//  [X] File reading: fetched from the page's folder (forms_files_web, web_read_file.cpp); the full path is
//      the file's address, the reason the HTTP status text or the page's ("Timed out", "The transfer was
//      cut off"). Escape during the wait for a file or the face ends the program at once.
//  [X] Text engine: the browser's text drawing (forms_text_web: web_text.js, web_font_engine.cpp).
//  [X] Announcements: a new paragraph in the page's live region (Module.liveRegion).
//  [X] Halt: the listeners and the canvas go, the page is told (Module.onHalt), the program's stack unwinds.
//  [ ] Lost display: not here: the page and the program end together.
//  [X] Game controllers: the Gamepad API, standard mapping only (web_backend.js): pads looked for at the
//      start and at each gamepadconnected/disconnected, their buttons polled once a frame only while one is
//      connected; sides by the core's PadSides. No player lights: the API has none.
//  [X] Full screen: the page's button puts the game's room on the whole screen (the Fullscreen API); the
//      room's change is reported as a FullScreen event with the screen's size in device pixels, and its
//      return with the windowed size at the density shown; the canvas then covers the screen, one pixel
//      per device pixel. F11 stays the browser's own (the page fills the screen, the game keeps its
//      place), Alt+Enter does nothing. Pointer: the canvas's cursor; the mouse's moves over it reported.
//  [X] Links to a game server: PostLink keeps the event and queues a wake-up (kFormsWebLinkPosted) from a
//      microtask, so that a wait in progress ends once the link's callback has returned; the wait returns
//      the kept events in order. The link itself is forms/link_web's (the browser's WebSocket).
//  [X] Language: the languages the page gives (Module.languages: its chooser's, else the browser's), else
//      navigator.languages.
// Missing features: placement and a lost display (the page's own); full screen by the
// keys (the page's button does it).
#include <emscripten/emscripten.h>

#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/core/modal_boxes.h"
#include "forms/core/platform.h"
#include "forms/web/browser.h"
#include "forms/web/web_error_box.h"
#include "forms/web/web_events.h"
#include "forms/web/web_keys.h"
#include "forms/web/web_window.h"

namespace forms::web {

bool TakeBrowserEvent(BrowserEvent& event) {
  int32_t numbers[5] = {};
  char code[64] = "";
  char key[64] = "";
  event.kind = forms_web_take_event(numbers, code, sizeof code, key, sizeof key);
  if (event.kind == kFormsWebNone) return false;
  event.button = numbers[0];
  event.x = numbers[1];
  event.y = numbers[2];
  event.clicks = numbers[3];
  event.modifiers = numbers[4];
  event.code = code;
  event.key = key;
  return true;
}

namespace {

// The buttons the games use, by their index in the Gamepad API's standard mapping.
std::optional<PadButton> StandardButton(int index) {
  switch (index) {
    case 0: return PadButton::South;
    case 1: return PadButton::East;
    case 2: return PadButton::West;
    case 3: return PadButton::North;
    case 9: return PadButton::Start;
    case 12: return PadButton::DpadUp;
    case 13: return PadButton::DpadDown;
    case 14: return PadButton::DpadLeft;
    case 15: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}

// The layer's event for a browser event, if the layer has a use for it; `pads` follows the controllers
// that come and go.
bool Translate(const BrowserEvent& in, platform::Event& event, PadSides& pads) {
  event = platform::Event{};
  event.shift = HeldShiftState(in.modifiers & 1, in.modifiers & 2, in.modifiers & 4);
  switch (in.kind) {
    case kFormsWebKey:
      if (const auto vk = VirtualKey(in.code, in.key)) {
        event.kind = platform::Event::Kind::KeyDown;
        event.key = *vk;
        return true;
      }
      return false;
    case kFormsWebPress:
      event.kind = platform::Event::Kind::MouseDown;
      event.button = in.button == 1 ? mbMiddle : in.button == 2 ? mbRight : mbLeft;
      event.x = in.x;
      event.y = in.y;
      if (IsDoubleClick(in.clicks)) event.shift << ssDouble;
      return true;
    case kFormsWebRepaint:
      event.kind = platform::Event::Kind::Expose;
      return true;
    case kFormsWebDensity:
      event.kind = platform::Event::Kind::DpiChange;
      event.dpi = in.x;
      return true;
    case kFormsWebFullScreen:
      event.kind = platform::Event::Kind::FullScreen;
      event.full_screen = in.button != 0;
      event.width = in.x;
      event.height = in.y;
      return true;
    case kFormsWebPointerMove:
      event.kind = platform::Event::Kind::PointerMove;
      return true;
    case kFormsWebPadAdded:  // the pads' sides follow them even while an error box is open
      pads.Connect(in.x);
      return false;
    case kFormsWebPadRemoved:
      pads.Disconnect(in.x);
      return false;
    case kFormsWebPadButton: {
      const std::optional<PadSide> side = pads.SideOf(in.x);
      const std::optional<PadButton> button = StandardButton(in.button);
      if (!side || !button) return false;
      event.kind = platform::Event::Kind::PadButton;
      event.pad = in.x;
      event.side = *side;
      event.pad_button = *button;
      return true;
    }
    default:
      return false;
  }
}

class WebBackend : public platform::Backend {
 public:
  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowDesign& design) override {
    design_ = design;
    return std::make_unique<WebWindow>(design);
  }

  // Whole milliseconds since the backend started, on the page's monotonic clock.
  uint64_t NowMs() override { return static_cast<uint64_t>(std::floor(emscripten_get_now() - start_)); }

  bool NextEvent(platform::Event& event, int64_t timeout_ms) override {
    // The moment the clock reaches NowMs() + timeout_ms: the start of that millisecond.
    const double until = timeout_ms > 0 ? start_ + static_cast<double>(NowMs() + timeout_ms) : -1;
    while (true) {
      if (boxes_.WaitEnds()) return false;
      if (!links_.empty()) {
        event = platform::Event{};
        event.kind = platform::Event::Kind::Link;
        event.link = std::move(links_.front());
        links_.pop_front();
        return true;
      }
      if (resize_after_density_) {
        // A new density gives the client area a new size in pixels.
        resize_after_density_ = false;
        event = platform::Event{};
        event.kind = platform::Event::Kind::Resize;
        SetWindowedSize(event);
        return true;
      }
      BrowserEvent in;
      if (TakeBrowserEvent(in)) {
        if (in.kind == kFormsWebLinkPosted) continue;  // the kept events are taken above
        if (in.kind != kFormsWebPadAdded && in.kind != kFormsWebPadRemoved && boxes_.Offer(in)) continue;
        if (!Translate(in, event, pads_)) continue;
        if (event.kind == platform::Event::Kind::DpiChange) {
          dpi_ = event.dpi;
          resize_after_density_ = true;
        }
        if (event.kind == platform::Event::Kind::FullScreen && !event.full_screen) {
          // Back in its room.
          SetWindowedSize(event);
        }
        return true;
      }
      if (timeout_ms == 0) return false;
      if (timeout_ms > 0 && emscripten_get_now() >= until) return false;
      forms_web_wait(until);
    }
  }

  // The page has one thread: the link's callbacks run on it, between the program's waits.
  void PostLink(LinkEvent link) override {
    links_.push_back(std::move(link));
    forms_web_link_posted();
  }

  bool AcquireTimer() override { return true; }  // the layer's own timers cannot run out
  void ReleaseTimer() override {}

  void ShowErrorBox(const std::string& title, const std::string& text) override {
    WebErrorBox box(title, text);
    boxes_.Run(box);
  }

  [[noreturn]] void Halt(int exit_code) override { forms_web_halt(exit_code); }

  void Announce(const std::string& text) override { forms_web_announce(text.c_str()); }

  std::string ProgramFileName() override {
    char name[256] = "";
    forms_web_program_name(name, sizeof name);
    return platform::ProgramFileNameOf(name);
  }

  std::vector<std::string> UserLanguages() override {
    char list[512] = "";
    forms_web_languages(list, sizeof list);
    std::vector<std::string> languages;
    std::string_view rest = list;
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      if (end != 0) languages.emplace_back(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return languages;
  }

 private:
  // The client size in the room: the design's at the density the game is shown at.
  void SetWindowedSize(platform::Event& event) const {
    const platform::WindowDesign scaled = platform::ScaledDesign(design_, Scale(dpi_));
    event.width = scaled.client_width;
    event.height = scaled.client_height;
  }

  const double start_ = emscripten_get_now();
  platform::WindowDesign design_;
  int dpi_ = Scale::kDesignDpi;
  bool resize_after_density_ = false;
  ModalBoxes<WebErrorBox> boxes_;  // the open error boxes
  PadSides pads_;                  // the sides of the connected game controllers
  std::deque<LinkEvent> links_;    // posted link events, oldest first
};

}  // namespace
}  // namespace forms::web

namespace forms::platform {
Backend& Current() {
  static Backend* backend = new web::WebBackend;
  return *backend;
}
}  // namespace forms::platform
