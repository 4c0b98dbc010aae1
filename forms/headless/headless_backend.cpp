// The headless backend: an in-memory window, a virtual clock and injected events (see headless.h).
//
// What it provides, and how:
//  [X] Window: a record of the design and of the design scaled to the test's screen (WindowDefinition,
//      WindowOnScreen); nothing is drawn outside the process.
//  [X] Showing: Present copies the presented rectangles of the frame onto Screen() once the window is shown; a
//      new size copies the whole frame.
//  [X] Exposure areas: whatever a test injects (Expose(area), Resize(width, height)); nothing is ever
//      covered.
//  [X] Paint: the core's.
//  [X] Timers and clock: a virtual clock that moves only in Advance() and Stall(); Advance() delivers
//      every tick due on the way at its time. Switching a timer on is refused while RefuseTimers(true).
//  [X] Keys: virtual-key codes as injected (PressKey); no translation.
//  [X] Mouse and touch: client positions as injected (Click); no translation.
//  [X] Error box: recorded in ErrorBoxes() (title and text); it returns at once, as if dismissed.
//  [ ] Placement: not here: the window stays at the scaled designed place; the rule is the core's
//      (forms/core/placement.h) and is tested there.
//  [X] Title: kept with the design (WindowDefinition().caption_utf8).
//  [X] Density: the screen's is the test's to choose (SetScreenDpi, a Session's); QueueDpiChange moves
//      the window to another.
//  [X] File reading: the machine's files through the platform's reader (forms_files_posix;
//      forms_files_win32 in Windows builds).
//  [X] Text engine: the platform's (forms_text).
//  [X] Announcements: recorded in Announcements().
//  [X] Halt: throws Halted with the exit code, so that a test sees the program end.
//  [ ] Lost display: not here: there is no display.
//  [X] Game controllers: pads connected, pressed and removed by the test (ConnectPad, PressPadButton,
//      DisconnectPad), their sides given by the core's PadSides; a press on a pad without a side is dropped.
//  [X] Full screen: the window covers a screen of the test's size (SetScreenSize) and reports it at once;
//      leaving reports the design's size at the screen's density. The pointer's state is kept (PointerShown).
//  [X] Language: the test's to choose (SetUserLanguages); none at first, as under the C locale.
//  [X] Links to a game server: PostLink queues the link's event with the others (from any thread, under a
//      lock); the in-memory link (memory_link.h) connects the program to whatever the test puts at the
//      other end.
// Missing features: placement and a lost display (nothing to place or lose).
#include <deque>
#include <mutex>

#include "forms/headless/headless.h"

namespace forms::headless {
namespace {

class HeadlessWindow;

struct State {
  uint64_t now = 0;
  std::deque<platform::Event> queue;
  std::string program_file_name = "program";
  std::vector<ErrorBox> error_boxes;
  std::vector<std::string> announcements;
  std::vector<std::string> user_languages;
  bool refuse_timers = false;
  int timers_in_use = 0;
  Frame screen;
  Region last_presented;
  bool shown = false;
  int screen_dpi = Scale::kDesignDpi;
  int screen_width = 1920;
  int screen_height = 1080;
  bool full_screen = false;
  bool pointer_shown = true;
  platform::WindowDesign design;
  platform::WindowDesign on_screen;
  PadSides pads;
};

State& S() {
  static State* state = new State;
  return *state;
}

class HeadlessWindow : public platform::Window {
 public:
  explicit HeadlessWindow(const platform::WindowDesign& design) : dpi_(S().screen_dpi) {
    S().design = design;
    S().on_screen = platform::ScaledDesign(design, Scale(dpi_));
    S().shown = false;
    S().screen = Frame();
  }
  int Dpi() const override { return dpi_; }
  void Show() override { S().shown = true; }
  void SetFullScreen(bool on) override {
    State& s = S();
    s.full_screen = on;
    platform::Event e;
    e.kind = platform::Event::Kind::FullScreen;
    e.full_screen = on;
    e.width = on ? s.screen_width : s.on_screen.client_width;
    e.height = on ? s.screen_height : s.on_screen.client_height;
    s.queue.push_back(e);
  }
  void ShowPointer(bool shown) override { S().pointer_shown = shown; }
  void SetCaption(const std::string& caption_utf8) override {
    S().design.caption_utf8 = caption_utf8;
    S().on_screen.caption_utf8 = caption_utf8;
  }
  void Present(const Frame& frame, const Rect& area) override { PresentRegion(frame, Region(area)); }
  void PresentRegion(const Frame& frame, const Region& area) override {
    if (!S().shown) return;
    S().last_presented = area;
    Frame& screen = S().screen;
    if (screen.Width() != frame.Width() || screen.Height() != frame.Height()) {
      // A new size: the whole frame is shown again, as a windowing backend does with a new surface.
      screen = frame;
      S().last_presented = Region(frame.Bounds());
      return;
    }
    for (const Rect& part : area.Rects()) {
      const Rect r = Intersect(part, frame.Bounds());
      for (int y = r.Top; y < r.Bottom; ++y) {
        std::copy(frame.Row(y) + r.Left, frame.Row(y) + r.Right, screen.Row(y) + r.Left);
      }
    }
  }

 private:
  int dpi_;
};

class HeadlessBackend : public platform::Backend {
 public:
  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowDesign& design) override {
    return std::make_unique<HeadlessWindow>(design);
  }
  uint64_t NowMs() override { return S().now; }
  bool NextEvent(platform::Event& event, int64_t timeout_ms) override {
    State& s = S();
    TakePostedLinks();
    if (!s.queue.empty()) {
      event = s.queue.front();
      s.queue.pop_front();
      return true;
    }
    if (timeout_ms > 0) {
      // Nothing else can happen before the deadline: time jumps to it.
      s.now += static_cast<uint64_t>(timeout_ms);
      return false;
    }
    if (timeout_ms < 0) {
      // No event will ever come and no timer runs: the session is over.
      event = platform::Event{};
      event.kind = platform::Event::Kind::Close;
      return true;
    }
    return false;
  }
  void PostLink(LinkEvent link) override {
    const std::lock_guard lock(posted_mutex_);
    posted_.push_back(std::move(link));
  }
  bool AcquireTimer() override {
    if (S().refuse_timers) return false;
    ++S().timers_in_use;
    return true;
  }
  void ReleaseTimer() override { --S().timers_in_use; }
  void ShowErrorBox(const std::string& title, const std::string& text) override {
    S().error_boxes.push_back({title, text});
  }
  [[noreturn]] void Halt(int exit_code) override { throw Halted{exit_code}; }
  std::string ProgramFileName() override { return S().program_file_name; }
  void Announce(const std::string& text) override { S().announcements.push_back(text); }
  std::vector<std::string> UserLanguages() override { return S().user_languages; }
  void ForgetPostedLinks() {
    const std::lock_guard lock(posted_mutex_);
    posted_.clear();
  }

 private:
  // Link events posted since the last look join the queue, in order.
  void TakePostedLinks() {
    const std::lock_guard lock(posted_mutex_);
    for (LinkEvent& link : posted_) {
      platform::Event e;
      e.kind = platform::Event::Kind::Link;
      e.link = std::move(link);
      S().queue.push_back(std::move(e));
    }
    posted_.clear();
  }

  std::mutex posted_mutex_;
  std::vector<LinkEvent> posted_;
};

void Queue(platform::Event event) { S().queue.push_back(event); }

}  // namespace

}  // namespace forms::headless

namespace forms::headless {
namespace {
HeadlessBackend& TheBackend() {
  static HeadlessBackend* backend = new HeadlessBackend;
  return *backend;
}
}  // namespace
}  // namespace forms::headless

namespace forms::platform {
Backend& Current() { return headless::TheBackend(); }
}  // namespace forms::platform

namespace forms::headless {

void Reset() {
  State& s = S();
  s = State{};
  TheBackend().ForgetPostedLinks();
}

void SetProgramFileName(const std::string& name) { S().program_file_name = name; }
void SetScreenDpi(int dpi) { S().screen_dpi = dpi; }
void SetScreenSize(int width, int height) {
  S().screen_width = width;
  S().screen_height = height;
}

void QueueKey(WORD key, TShiftState shift) {
  platform::Event e;
  e.kind = platform::Event::Kind::KeyDown;
  e.key = key;
  e.shift = shift;
  Queue(e);
}

void QueueMouse(int x, int y, TMouseButton button, TShiftState shift) {
  platform::Event e;
  e.kind = platform::Event::Kind::MouseDown;
  e.x = x;
  e.y = y;
  e.button = button;
  e.shift = shift;
  Queue(e);
}

void QueueExpose(const Rect& area) {
  platform::Event e;
  e.kind = platform::Event::Kind::Expose;
  e.area = area;
  Queue(e);
}

void QueueResize(int width, int height) {
  platform::Event e;
  e.kind = platform::Event::Kind::Resize;
  e.width = width;
  e.height = height;
  Queue(e);
}

void QueueClose() { Queue(platform::Event{}); }

void QueueDpiChange(int dpi, int width, int height) {
  platform::Event e;
  e.kind = platform::Event::Kind::DpiChange;
  e.dpi = dpi;
  Queue(e);
  QueueResize(width, height);
}

std::optional<PadSide> ConnectPad(int64_t pad) { return S().pads.Connect(pad); }
void DisconnectPad(int64_t pad) { S().pads.Disconnect(pad); }

void QueuePadButton(int64_t pad, PadButton button) {
  const std::optional<PadSide> side = S().pads.SideOf(pad);
  if (!side) return;
  platform::Event e;
  e.kind = platform::Event::Kind::PadButton;
  e.pad = pad;
  e.side = *side;
  e.pad_button = button;
  Queue(e);
}

void PressPadButton(int64_t pad, PadButton button) {
  QueuePadButton(pad, button);
  Pump();
}

void QueuePointerMove() {
  platform::Event e;
  e.kind = platform::Event::Kind::PointerMove;
  Queue(e);
}

void Pump() { Application->ProcessMessages(); }

void PressKey(WORD key, TShiftState shift) {
  QueueKey(key, shift);
  Pump();
}

void Click(int x, int y, TMouseButton button, TShiftState shift) {
  QueueMouse(x, y, button, shift);
  Pump();
}

void Expose(const Rect& area) {
  QueueExpose(area);
  Pump();
}

void Resize(int width, int height) {
  QueueResize(width, height);
  Pump();
}

void Advance(uint64_t ms) {
  const uint64_t target = S().now + ms;
  uint64_t pumped_at = S().now;
  Pump();
  while (!Application->Terminated()) {
    const int64_t wait = Application->MillisecondsToNextWake();
    if (wait < 0 || S().now + static_cast<uint64_t>(wait) > target) break;
    // A tick still due at the time of the last pump was not delivered by it (an application without a
    // main form delivers none): pumping again at the same time would never move the clock on.
    if (wait == 0 && S().now == pumped_at) break;
    S().now += static_cast<uint64_t>(wait);
    pumped_at = S().now;
    Pump();
  }
  S().now = target;
  Pump();
}

uint64_t Now() { return S().now; }
void Stall(uint64_t ms) { S().now += ms; }
const Frame& Screen() { return S().screen; }
const Region& LastPresented() { return S().last_presented; }
bool WindowShown() { return S().shown; }
const platform::WindowDesign& WindowDefinition() { return S().design; }
const platform::WindowDesign& WindowOnScreen() { return S().on_screen; }
const std::vector<ErrorBox>& ErrorBoxes() { return S().error_boxes; }
bool WindowFullScreen() { return S().full_screen; }
bool PointerShown() { return S().pointer_shown; }
const std::vector<std::string>& Announcements() { return S().announcements; }
void ClearAnnouncements() { S().announcements.clear(); }
void SetUserLanguages(std::vector<std::string> languages) { S().user_languages = std::move(languages); }
void RefuseTimers(bool refuse) { S().refuse_timers = refuse; }
int TimersInUse() { return S().timers_in_use; }

Session::Session(const std::string& program_file_name, int screen_dpi)
    : application_(std::make_unique<TApplication>()), previous_(Application) {
  Reset();
  SetProgramFileName(program_file_name);
  SetScreenDpi(screen_dpi);
  Application = application_.get();
}

Session::~Session() {
  application_.reset();
  Application = previous_;
}

}  // namespace forms::headless
