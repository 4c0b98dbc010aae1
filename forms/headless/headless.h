// The headless backend: an in-memory window, a virtual clock and injected events.
//
// It is a real backend of the layer, linked instead of a windowing one: tests drive whole programs
// with it, and tools use it to render screenshots. Nothing waits: time moves only when Advance() is
// called, and every timer tick due on the way is delivered in order. The screen's density is the test's
// to choose (SetScreenDpi, or a session's).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "forms/core/application.h"
#include "forms/core/file_reader.h"
#include "forms/core/frame.h"
#include "forms/core/platform.h"

namespace forms::headless {

// Thrown by Halt(), so that a driver sees the program end at once with its exit code.
struct Halted {
  int exit_code;
};

struct ErrorBox {
  std::string title;
  std::string text;
};

// Starts the backend afresh (clock at 0, no events, no window, no error boxes, timers granted, a screen of
// 96 pixels per inch).
void Reset();
void SetProgramFileName(const std::string& name);
// The pixels per inch of the screen that windows created from now on are built for; their client area,
// and every position and area of the events below, are that screen's device pixels.
void SetScreenDpi(int dpi);
// The size of the screen in device pixels, which a window in full screen covers (1920 × 1080 unless set).
void SetScreenSize(int width, int height);

// Events are queued; Pump() (or any of the helpers below, which pump) lets the application handle them.
void QueueKey(WORD key, TShiftState shift = {});
void QueueMouse(int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
void QueueExpose(const Rect& area = {});
void QueueResize(int width, int height);
void QueueClose();
// The window moves to a screen of `dpi` pixels per inch and gets the client size the platform gives it
// there.
void QueueDpiChange(int dpi, int width, int height);
// The pointer moves over the window.
void QueuePointerMove();

// Game controllers: a pad connects (and gets the side the core's PadSides gives it, returned), presses a
// button (queued as the platform's event when the pad has a side, dropped otherwise), and leaves.
std::optional<PadSide> ConnectPad(int64_t pad);
void DisconnectPad(int64_t pad);
void QueuePadButton(int64_t pad, PadButton button);

void Pump();
void PressPadButton(int64_t pad, PadButton button);
void PressKey(WORD key, TShiftState shift = {});
void Click(int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
void Expose(const Rect& area = {});
void Resize(int width, int height);
// Moves the virtual clock on by `ms`, delivering every tick that falls due on the way at its time.
void Advance(uint64_t ms);
uint64_t Now();
// Moves the clock on without handling anything, as if the program's thread were busy meanwhile.
void Stall(uint64_t ms);

// What the window shows: the frame as last presented (empty before the window is shown).
const Frame& Screen();
// The pixels the last showing pushed, as the layer handed them over (a new size pushes the whole frame).
const Region& LastPresented();
bool WindowShown();
const platform::WindowDesign& WindowDefinition();
// The window as placed on its screen: the definition scaled to the screen's density.
const platform::WindowDesign& WindowOnScreen();
const std::vector<ErrorBox>& ErrorBoxes();
// Whether the window covers the screen, and whether the pointer shows over it.
bool WindowFullScreen();
bool PointerShown();
// What the program announced for assistive technology, in UTF-8, the oldest first.
const std::vector<std::string>& Announcements();
// Forgets the announcements recorded so far (long runs keep the record from growing).
void ClearAnnouncements();
// The user's languages the platform reports (platform::Backend::UserLanguages); none until set.
void SetUserLanguages(std::vector<std::string> languages);
// While refused, switching a timer on fails as when the platform has no timers left.
void RefuseTimers(bool refuse);
int TimersInUse();

// Writes a frame as a PNG picture (8-bit RGB, through forms/png); false on an I/O error.
bool SavePng(const Frame& frame, const std::string& path);

// A program run on the headless backend within one process: a fresh backend and application object
// for its lifetime.
class Session {
 public:
  explicit Session(const std::string& program_file_name, int screen_dpi = Scale::kDesignDpi);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // What the program's main routine does, up to the window being shown and first painted.
  template <class F>
  F* Start(F*& reference) {
    Application->Initialize();
    Application->CreateForm(reference);
    Application->MainForm->ShowWindow();
    Pump();
    return reference;
  }

 private:
  std::unique_ptr<TApplication> application_;
  TApplication* previous_;
};

}  // namespace forms::headless
