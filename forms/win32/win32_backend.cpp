// The Win32 backend: one native window (win32_window.cpp), its messages turned into the layer's events,
// the clock, the timers and the error box.
//
// What it provides, and how:
//  [X] Window: CreateWindowExW, hidden until shown, its client area the design's scaled to the monitor's
//      density; the icon by WM_SETICON (win32_window.cpp).
//  [X] Showing: SetDIBitsToDevice of the presented area; after WM_SIZE the whole frame is shown again.
//  [X] Exposure areas: the update rectangle of each WM_PAINT.
//  [X] Paint: WM_PAINT puts the frame as last presented up at once and queues its area as an Expose
//      event, which the layer erases and repaints; WM_ERASEBKGND erases nothing.
//  [X] Timers and clock: the performance counter is the clock; the layer's deadlines are waited for in
//      MsgWaitForMultipleObjectsEx (while an error box is open: see below). Each running timer holds a
//      thread timer (SetTimer) that never fires, so that a system out of timers refuses the switch-on.
//  [X] Keys: WM_KEYDOWN and WM_SYSKEYDOWN give their virtual-key codes unchanged, Shift, Ctrl and Alt from
//      GetKeyState (win32_input.cpp); the system keys keep their own actions (Alt+F4, Alt+Space, F10).
//  [X] Mouse and touch: left, right and middle presses, double clicks as presses with ssDouble, at signed
//      client positions. Touch: no messages of its own; the mouse messages Windows makes of touches arrive
//      as presses.
//  [X] Error box: MessageBoxW with the stop icon, owned by the window once it is visible, task-modal
//      before. While it is open the application is in a modal loop (TApplication::ModalScope: the
//      window's input and close are dropped) and the layer's messages are handled from within the box's
//      own loop: after each message to the window that leaves events waiting (repaints), and at each
//      tick's deadline through a thread timer with a TIMERPROC, killed when the last box closes.
//  [X] Placement: the outer corner at the scaled designed place; where that puts the window past the
//      work area of the monitor it lands on (MonitorFromRect, GetMonitorInfoW), the core's rule moves it
//      in (forms/core/placement.h, win32_window.cpp).
//  [X] Title: the caption, UTF-16, as the window's text.
//  [X] Density: per-monitor (v2, declared in the manifest): the monitor's density as the window is built,
//      WM_DPICHANGED as a DpiChange and the suggested size (win32_dpi.cpp).
//  [X] File reading: forms_files_win32 (read_file.cpp: CreateFileW, others may only read while it reads).
//  [X] Text engine: GDI glyphs (forms_text_gdi, gdi_font_engine.cpp).
//  [ ] Announcements: not here: the desktop's screen reader reads the window itself.
//  [X] Halt: std::exit with the exit code.
//  [ ] Lost display: not here: a Windows program has no connection to a display that could be lost.
//  [X] Game controllers: XInput loaded at run time (xinput_pads.cpp), started at the loop's first wait; its
//      slots read every 16 ms only while a pad is connected, and otherwise only for a few seconds after
//      WM_DEVICECHANGE: nothing wakes while idle. Sides by the core's PadSides; XInput's player lights are
//      the slot's, fixed by the system.
//  [X] Full screen: a borderless popup over the window's monitor (MonitorFromWindow's rectangle), the
//      style and placement given back after (win32_window.cpp); the pointer hidden through WM_SETCURSOR.
//  [X] Links to a game server: PostLink (any thread) keeps the event under a lock and posts a thread
//      message (kWmLinkPosted) that ends MsgWaitForMultipleObjectsEx's wait; the wait queues the kept
//      events in order. While an error box is open its loop takes that message and the events wait in
//      the backend until it closes, as the core holds link events during a modal box anyway. The link
//      itself is forms/link_winhttp's.
//  [X] Language: the user's interface languages in order (GetUserPreferredUILanguages, "de-DE"), else the
//      one of GetUserDefaultUILanguage; Wine takes them from the locale (LC_ALL, LC_MESSAGES, LANG).
// Missing features: announcements (not needed on the desktop).
#include "forms/win32/win32_backend.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include "forms/core/application.h"
#include "forms/win32/wide_text.h"

namespace forms::win32 {

Win32Backend::Win32Backend() : gui_thread_(GetCurrentThreadId()) {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  counter_frequency_ = static_cast<uint64_t>(frequency.QuadPart);
}

std::unique_ptr<platform::Window> Win32Backend::CreateWindow(const platform::WindowDesign& design) {
  // While an error box's loop runs, events the window's messages give are handled at once.
  auto window = std::make_unique<Win32Window>(design, &events_, [this] {
    if (boxes_open_ > 0) ModalPass();
  });
  window_ = window->Handle();
  return window;
}

HWND Win32Backend::MainWindow() const { return window_ != nullptr && IsWindow(window_) ? window_ : nullptr; }

uint64_t Win32Backend::NowMs() {
  // The performance counter: monotonic and finer than the 10-16 ms steps of GetTickCount64. Split so
  // that the product cannot overflow.
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const uint64_t ticks = static_cast<uint64_t>(counter.QuadPart);
  const uint64_t f = counter_frequency_ != 0 ? counter_frequency_ : 1000;
  return ticks / f * 1000 + ticks % f * 1000 / f;
}

void Win32Backend::DispatchWaitingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.hwnd == nullptr && message.message == kWmLinkPosted) continue;  // a wake-up only
    if (message.hwnd == nullptr && message.message == kWmDevicesChanged) {
      pads_.DevicesChanged(NowMs());
      continue;
    }
    if (message.message == WM_QUIT) {
      platform::Event event;
      event.kind = platform::Event::Kind::Close;
      events_.push_back(event);
      continue;
    }
    // Translation makes the character messages the system keys need (Alt+Space opens the system menu).
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool Win32Backend::NextEvent(platform::Event& event, int64_t timeout_ms) {
  const uint64_t deadline = timeout_ms > 0 ? NowMs() + static_cast<uint64_t>(timeout_ms) : 0;
  // The controllers are started once the window's first frame is out: the loop's first wait. Loading
  // XInput is left out of the start.
  if (timeout_ms != 0 && window_ != nullptr && !pads_started_) ReadPadsWith(XInputPads::LoadGetState());
  while (true) {
    // While an error box is open its own loop takes the thread's messages (its keys must pass through
    // the dialog manager): only the events already queued are handed out, and nothing is waited for.
    if (events_.empty() && boxes_open_ == 0) DispatchWaitingMessages();
    if (events_.empty() && boxes_open_ == 0) pads_.ReadIfDue(NowMs(), events_);
    if (events_.empty() && boxes_open_ == 0) TakePostedLinks();
    if (!events_.empty()) {
      event = events_.front();
      events_.pop_front();
      return true;
    }
    if (timeout_ms == 0 || boxes_open_ > 0) return false;
    DWORD wait = INFINITE;
    if (timeout_ms > 0) {
      const uint64_t now = NowMs();
      if (now >= deadline) return false;
      // The wait may end a little early or late by the system's timer steps; the schedule is the
      // layer's absolute deadlines, so an early end just waits again and lateness never accumulates.
      wait = static_cast<DWORD>(deadline - now < 0x7FFFFFFF ? deadline - now : 0x7FFFFFFF);
    }
    // Woken for the controllers' next read, while one is connected or a new device is being looked for.
    const int64_t pads_due = pads_.MsToNextRead(NowMs());
    if (pads_due >= 0 && (wait == INFINITE || static_cast<DWORD>(pads_due) < wait)) wait = static_cast<DWORD>(pads_due);
    MsgWaitForMultipleObjectsEx(0, nullptr, wait, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  }
}

void Win32Backend::PostLink(LinkEvent link) {
  {
    const std::lock_guard lock(links_mutex_);
    links_.push_back(std::move(link));
  }
  PostThreadMessageW(gui_thread_, kWmLinkPosted, 0, 0);
}

void Win32Backend::TakePostedLinks() {
  const std::lock_guard lock(links_mutex_);
  for (LinkEvent& link : links_) {
    platform::Event event;
    event.kind = platform::Event::Kind::Link;
    event.link = std::move(link);
    events_.push_back(std::move(event));
  }
  links_.clear();
}

void Win32Backend::ReadPadsWith(XInputGetStateFunction get_state) {
  pads_ = XInputPads(get_state);
  pads_started_ = true;
  // The pads already connected are found at once.
  pads_.DevicesChanged(NowMs());
}

bool Win32Backend::AcquireTimer() {
  // A thread timer is asked for as the platform's own timers would be, so that a system out of timers
  // refuses the switch-on. It is never left to fire (its period is the longest the system has): the
  // layer keeps the schedule itself from the clock and wakes through NextEvent's wait, which tells
  // each tick's time exactly where WM_TIMER would arrive late, merged and without saying for which
  // of the layer's timers.
  const UINT_PTR id = SetTimer(nullptr, 0, USER_TIMER_MAXIMUM, nullptr);
  if (id == 0) return false;
  timers_.push_back(id);
  return true;
}

void Win32Backend::ReleaseTimer() {
  if (timers_.empty()) return;
  KillTimer(nullptr, timers_.back());
  timers_.pop_back();
}

void Win32Backend::ShowErrorBox(const std::string& title_utf8, const std::string& text_utf8) {
  // Owned by the window when it is on screen, so that it stays above it and the window takes no input
  // until the box is dismissed; before the window is shown the box stands alone.
  HWND owner = MainWindow();
  if (owner != nullptr && !IsWindowVisible(owner)) owner = nullptr;
  const std::wstring text = Widen(text_utf8);
  const std::wstring title = Widen(title_utf8);
  // MessageBoxW runs a loop of its own until the box is dismissed. That loop dispatches the window's
  // messages, whose events the window procedure queues, and timer messages, but it never returns to the
  // layer's loop. So, for as long as the box is open, the application is in a modal loop (the window's
  // input and close are dropped) and the layer's messages are handled from within the box's loop:
  // whenever a message to the window leaves events waiting (a repaint request above all), and at the
  // layer's next tick, through a thread timer whose message the box's loop dispatches.
  const TApplication::ModalScope modal(*Application);
  ++boxes_open_;
  SetModalTimer();
  MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONSTOP | (owner == nullptr ? MB_TASKMODAL : 0));
  --boxes_open_;
  // Killed with the last box; a box still open around this one (an error raised in a handler run from
  // its loop) gets it back.
  SetModalTimer();
}

void Win32Backend::ModalPass() {
  Application->ProcessMessages();
  SetModalTimer();
}

void Win32Backend::SetModalTimer() {
  if (modal_timer_ != 0) {
    KillTimer(nullptr, modal_timer_);
    modal_timer_ = 0;
  }
  if (boxes_open_ == 0) return;
  // Events queued before the box opened are handled (the input dropped) as soon as its loop runs.
  const int64_t wait = events_.empty() ? Application->MillisecondsToNextWake() : 0;
  if (wait < 0) return;
  // A refused timer leaves the ticks to wait until the box is dismissed; repaints still happen.
  const auto elapse = static_cast<UINT>(std::clamp<int64_t>(wait, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
  modal_timer_ = SetTimer(nullptr, 0, elapse, &Win32Backend::ModalTimerProc);
}

void CALLBACK Win32Backend::ModalTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  auto& backend = static_cast<Win32Backend&>(platform::Current());
  // A message left over from a timer already killed or replaced is ignored.
  if (id == backend.modal_timer_ && backend.boxes_open_ > 0) backend.ModalPass();
}

void Win32Backend::Halt(int exit_code) {
  // As on the other platforms: static objects are released, then the process ends with the code.
  std::exit(exit_code);
}

std::vector<std::string> Win32Backend::UserLanguages() {
  // The list the user ordered in the language settings, as names ("de-DE\0fr-FR\0\0").
  ULONG count = 0;
  ULONG size = 0;
  std::vector<std::string> languages;
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
    std::wstring names(size, L'\0');
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
      for (const wchar_t* name = names.c_str(); *name != L'\0'; name += std::wcslen(name) + 1) {
        languages.push_back(Narrow(name));
      }
    }
  }
  if (!languages.empty()) return languages;
  // Where the list is not to be had: the one interface language.
  wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
  if (LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0) > 0) {
    languages.push_back(Narrow(name));
  }
  return languages;
}

std::string Win32Backend::ProgramFileName() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) {
      path.resize(length);  // none at all when the call failed
      break;
    }
    if (path.size() >= 32768) {  // longer than any Windows path
      path.clear();
      break;
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
  return platform::ProgramFileNameOf(Narrow(path), true);
}

}  // namespace forms::win32

namespace forms::platform {
Backend& Current() {
  static Backend* backend = new win32::Win32Backend;
  return *backend;
}
}  // namespace forms::platform
