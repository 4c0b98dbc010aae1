// A real window through the Win32 API, showing the client area's frame with a device-independent
// bitmap copy.
#pragma once

#include <deque>
#include <functional>

#include "forms/core/platform.h"
#include "forms/win32/win32_dpi.h"
#include "forms/win32/windows_api.h"

namespace forms::win32 {

// The resource name of the programs' icon in their .rc file.
inline constexpr const wchar_t* kIconResourceName = L"MAINICON";

// The one window class of the layer's windows: double clicks, and the button face as background (shown
// only before the first frame: the layer erases and paints the client area itself).
inline constexpr const wchar_t* kWindowClassName = L"forms.TForm";

// A window's outer rectangle at its scaled designed place, kept on the work area of the monitor it lands
// on (MonitorFromRect, nearest when it lands on none) by the core's rule (forms/core/placement.h).
Rect KeptOnItsMonitor(const Rect& outer, int dpi);

// Posted to the thread when the system's devices change (WM_DEVICECHANGE): the backend looks for new
// game controllers.
inline constexpr UINT kWmDevicesChanged = WM_APP + 1;
// Posted to the thread when a message link's event waits (Win32Backend::PostLink): it only wakes the wait.
inline constexpr UINT kWmLinkPosted = WM_APP + 2;

class Win32Window : public platform::Window {
 public:
  // Builds the window hidden. Events its messages give are appended to `events`; after each message
  // that leaves events waiting, `events_waiting` (when given) is called.
  Win32Window(const platform::WindowDesign& design, std::deque<platform::Event>* events,
              std::function<void()> events_waiting = {});
  ~Win32Window() override;
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  int Dpi() const override { return dpi_; }
  void Show() override;
  void Present(const Frame& frame, const Rect& area) override;
  void PresentRegion(const Frame& frame, const Region& area) override;
  // A borderless popup over the whole monitor the window is on (MonitorFromWindow); leaving gives back
  // the style and the placement it had. Reported as one FullScreen event with the new client size.
  void SetFullScreen(bool on) override;
  // Over the client area the pointer is the class's arrow, or none while hidden (WM_SETCURSOR).
  void ShowPointer(bool shown) override;
  // The window's text, UTF-16.
  void SetCaption(const std::string& caption_utf8) override;

  HWND Handle() const { return hwnd_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void Paint();
  // The icons at the sizes the screen's density asks for.
  void SetIcons();
  // Follows the window to a screen of `dpi` pixels per inch; `suggested` is the system's new window
  // rectangle.
  void MoveToDpi(int dpi, const RECT& suggested);

  HWND hwnd_ = nullptr;
  // The window as the program defines it (96 dpi), and the density it is shown at.
  platform::WindowDesign design_;
  int dpi_ = Scale::kDesignDpi;
  std::deque<platform::Event>* events_;
  std::function<void()> events_waiting_;
  // The frame last presented: a repaint request is answered from it at once, before the layer repaints.
  const Frame* frame_ = nullptr;
  // After a size change the next Present shows the whole frame.
  bool show_whole_frame_ = false;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  bool full_screen_ = false;
  bool switching_ = false;  // the size changes of a switch are reported once, after it
  LONG_PTR windowed_style_ = 0;
  WINDOWPLACEMENT windowed_placement_{};
  bool pointer_hidden_ = false;
  LPARAM last_pointer_ = -1;  // the client position of the last motion reported
};

// Copies `area` of `frame` to `dc` at the same place: the frame's pixels (0x00RRGGBB, rows top down) are
// a top-down 32-bit BI_RGB bitmap as they are.
void CopyFrameToDc(HDC dc, const Frame& frame, const Rect& area);

// The layer's window style: a sizeable window with caption, system menu, minimise and maximise buttons.
inline constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
inline constexpr DWORD kWindowExStyle = 0;

}  // namespace forms::win32
