// The Win32 backend: one real window, its messages turned into the layer's events, the clock, the
// timers and the error box.
// Density: per-monitor DPI awareness (v2) from the manifest; the window's DPI when it is built, and
// WM_DPICHANGED when it moves to a monitor of another density (win32_dpi.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "forms/core/platform.h"
#include "forms/win32/win32_window.h"
#include "forms/win32/xinput_pads.h"

namespace forms::win32 {

class Win32Backend : public platform::Backend {
 public:
  Win32Backend();

  std::unique_ptr<platform::Window> CreateWindow(const platform::WindowDesign& design) override;
  uint64_t NowMs() override;
  bool NextEvent(platform::Event& event, int64_t timeout_ms) override;
  void PostLink(LinkEvent event) override;
  bool AcquireTimer() override;
  void ReleaseTimer() override;
  void ShowErrorBox(const std::string& title_utf8, const std::string& text_utf8) override;
  [[noreturn]] void Halt(int exit_code) override;
  std::string ProgramFileName() override;
  std::vector<std::string> UserLanguages() override;

  // The window last created and still open, or null.
  HWND MainWindow() const;
  // Platform timers held for the layer's running timers.
  size_t TimersHeld() const { return timers_.size(); }
  // The game controllers read through `get_state` from now on, in place of the system's XInput (tests).
  void ReadPadsWith(XInputGetStateFunction get_state);

 private:
  // Dispatches every message waiting in the thread's queue; the window procedure appends the events.
  void DispatchWaitingMessages();
  // From within an open error box's loop: one pass of the layer's message handling (the events the
  // window procedure queued, one paint, the due ticks), then the box's timer set again.
  void ModalPass();
  // Sets the box's thread timer for the layer's next tick, or for at once when events wait; kills it
  // when no box is open or nothing is scheduled.
  void SetModalTimer();
  static void CALLBACK ModalTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

  // Moves the link events posted so far to the events' queue, in order.
  void TakePostedLinks();

  std::deque<platform::Event> events_;
  const DWORD gui_thread_;  // the thread that runs the loop (the backend is made on it)
  std::mutex links_mutex_;
  std::deque<LinkEvent> links_;  // posted link events not yet queued
  std::vector<UINT_PTR> timers_;
  int boxes_open_ = 0;        // error boxes open, nested ones counted
  UINT_PTR modal_timer_ = 0;  // the thread timer that wakes the layer while a box is open, or 0
  HWND window_ = nullptr;
  uint64_t counter_frequency_ = 0;
  // The game controllers, started with the loop's first wait once the window is there.
  XInputPads pads_{nullptr};
  bool pads_started_ = false;
};

}  // namespace forms::win32
