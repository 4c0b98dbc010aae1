#include "forms/win32/win32_window.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "forms/core/colors.h"
#include "forms/core/placement.h"
#include "forms/win32/win32_input.h"
#include "forms/win32/wide_text.h"

namespace forms::win32 {
namespace {

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

COLORREF ToColorRef(Pixel pixel) { return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF); }

void RegisterWindowClass(WNDPROC procedure) {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_DBLCLKS;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = Instance();
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.hbrBackground = CreateSolidBrush(ToColorRef(ColorToPixel(clBtnFace)));
  window_class.lpszClassName = kWindowClassName;
  if (RegisterClassExW(&window_class) == 0) {
    std::fprintf(stderr, "cannot register the window class (error %lu)\n", GetLastError());
    std::exit(1);
  }
  registered = true;
}

// An icon of `size` × `size` pixels from the program's resources, or nothing when it has none.
HICON ResourceIcon(int size) {
  return static_cast<HICON>(LoadImageW(Instance(), kIconResourceName, IMAGE_ICON, size, size, 0));
}

// An icon made from the window definition's pixels (0xAARRGGBB, rows top down): a 32-bit colour bitmap
// with alpha, which is the layout of a top-down BI_RGB bitmap, and an empty mask.
HICON PixelIcon(const platform::WindowDesign& design) {
  if (design.icon_size <= 0 || design.icon_argb.size() != static_cast<size_t>(design.icon_size) * design.icon_size) {
    return nullptr;
  }
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = design.icon_size;
  header.bV5Height = -design.icon_size;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  std::memcpy(bits, design.icon_argb.data(), design.icon_argb.size() * sizeof(uint32_t));
  const std::vector<uint8_t> mask_bits(static_cast<size_t>((design.icon_size + 15) / 16 * 2) * design.icon_size, 0);
  HBITMAP mask = CreateBitmap(design.icon_size, design.icon_size, 1, 1, mask_bits.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour;
  info.hbmMask = mask;
  HICON icon = mask != nullptr ? CreateIconIndirect(&info) : nullptr;
  DeleteObject(colour);
  if (mask != nullptr) DeleteObject(mask);
  return icon;
}

Rect ToRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

Rect KeptOnItsMonitor(const Rect& outer, int dpi) {
  const RECT rect{outer.Left, outer.Top, outer.Right, outer.Bottom};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  HMONITOR monitor = MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST);
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) return outer;
  const Monitor monitors[] = {{ToRect(info.rcMonitor), ToRect(info.rcWork)}};
  return KeepOnScreen(outer, Scale(dpi), monitors);
}

void CopyFrameToDc(HDC dc, const Frame& frame, const Rect& area) {
  const Rect shown = Intersect(area, frame.Bounds());
  if (shown.Empty()) return;
  const int rows = shown.Bottom - shown.Top;
  // The bitmap handed over starts at the first row shown and holds exactly the rows shown, so that the
  // source rectangle begins at its row 0 whichever way the call counts rows.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = frame.Width();
  info.bmiHeader.biHeight = -rows;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, shown.Left, shown.Top, static_cast<DWORD>(shown.Right - shown.Left), static_cast<DWORD>(rows),
                    shown.Left, 0, 0, static_cast<UINT>(rows), frame.Row(shown.Top), &info, DIB_RGB_COLORS);
}

Win32Window::Win32Window(const platform::WindowDesign& design, std::deque<platform::Event>* events,
                         std::function<void()> events_waiting)
    : design_(design), events_(events), events_waiting_(std::move(events_waiting)) {
  RegisterWindowClass(&Win32Window::WindowProc);
  const SIZE outer = OuterSizeFor(design.client_width, design.client_height);
  const std::wstring caption = Widen(design.caption_utf8);
  hwnd_ = CreateWindowExW(kWindowExStyle, kWindowClassName, caption.c_str(), kWindowStyle, design.left, design.top,
                          outer.cx, outer.cy, nullptr, nullptr, Instance(), this);
  if (hwnd_ == nullptr) {
    std::fprintf(stderr, "cannot open a window (error %lu)\n", GetLastError());
    std::exit(1);
  }
  // The density is the one of the screen the window was put on; the window then takes the design's place
  // and size scaled to it, before it is shown, kept on its monitor's work area.
  dpi_ = WindowDpi(hwnd_);
  const platform::WindowDesign scaled = platform::ScaledDesign(design, Scale(dpi_));
  if (scaled.client_width != design.client_width || scaled.client_height != design.client_height) {
    const SIZE scaled_outer = OuterSizeFor(scaled.client_width, scaled.client_height, dpi_);
    const Rect placed = KeptOnItsMonitor(
        {scaled.left, scaled.top, scaled.left + scaled_outer.cx, scaled.top + scaled_outer.cy}, dpi_);
    SetWindowPos(hwnd_, nullptr, placed.Left, placed.Top, scaled_outer.cx, scaled_outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  SetIcons();
}

Win32Window::~Win32Window() {
  if (hwnd_ != nullptr) {
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    DestroyWindow(hwnd_);
  }
  if (big_icon_ != nullptr) DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
}

void Win32Window::SetIcons() {
  // The program's icon resource is what Explorer shows for the file too; it holds renderings of the icon
  // at the sizes screens of the usual densities ask for. The definition's pixels are the fallback for
  // programs built without it (tests).
  HICON big = ResourceIcon(SystemMetricForDpi(SM_CXICON, dpi_));
  HICON small = ResourceIcon(SystemMetricForDpi(SM_CXSMICON, dpi_));
  if (big == nullptr) big = PixelIcon(design_);
  if (small == nullptr) small = PixelIcon(design_);
  if (big != nullptr) SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  if (small != nullptr) SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (big_icon_ != nullptr) DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
  big_icon_ = big;
  small_icon_ = small;
}

void Win32Window::MoveToDpi(int dpi, const RECT& suggested) {
  // The layer draws everything anew at the new scale; the size change that follows is a resize.
  platform::Event event;
  event.kind = platform::Event::Kind::DpiChange;
  event.dpi = dpi;
  events_->push_back(event);
  // The window takes the rectangle the system suggests. A window of the designed size then keeps the
  // designed size, scaled exactly as at its opening: its outer size is corrected by what its client area
  // lacks, measured once the frame has the new density's size.
  RECT client{};
  GetClientRect(hwnd_, &client);
  const platform::WindowDesign before = platform::ScaledDesign(design_, Scale(dpi_));
  const bool designed_size = client.right == before.client_width && client.bottom == before.client_height;
  dpi_ = dpi;
  show_whole_frame_ = true;
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (designed_size) {
    const platform::WindowDesign after = platform::ScaledDesign(design_, Scale(dpi));
    RECT outer{};
    GetWindowRect(hwnd_, &outer);
    GetClientRect(hwnd_, &client);
    const int width = outer.right - outer.left + after.client_width - client.right;
    const int height = outer.bottom - outer.top + after.client_height - client.bottom;
    if (client.right != after.client_width || client.bottom != after.client_height) {
      SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  SetIcons();
}

void Win32Window::Show() {
  // The start-up information decides (normal, minimised, maximised), as for any program's main window.
  ShowWindow(hwnd_, SW_SHOWDEFAULT);
  // Showing marks the whole client area for repaint; the layer paints and presents all of it on showing
  // anyway. Without this the first paint would run twice, and its second run would draw with the
  // canvas settings the first one left.
  ValidateRect(hwnd_, nullptr);
}

void Win32Window::Present(const Frame& frame, const Rect& area) { PresentRegion(frame, Region(area)); }

void Win32Window::PresentRegion(const Frame& frame, const Region& area) {
  frame_ = &frame;
  const Region whole(frame.Bounds());
  const Region& shown = show_whole_frame_ ? whole : area;
  show_whole_frame_ = false;
  if (Intersect(shown.Bounds(), frame.Bounds()).Empty()) return;
  HDC dc = GetDC(hwnd_);
  if (dc == nullptr) return;
  // One copy to the screen per rectangle: the parts between them stay as they are.
  for (const Rect& r : shown.Rects()) CopyFrameToDc(dc, frame, r);
  ReleaseDC(hwnd_, dc);
}

void Win32Window::Paint() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd_, &paint);
  // The frame as last presented goes up at once (the screen keeps no copy of covered parts), then the
  // layer repaints the part: it erases it, runs the program's paint handler and presents the result.
  if (dc != nullptr && frame_ != nullptr) {
    CopyFrameToDc(dc, *frame_,
                  {static_cast<int>(paint.rcPaint.left), static_cast<int>(paint.rcPaint.top),
                   static_cast<int>(paint.rcPaint.right), static_cast<int>(paint.rcPaint.bottom)});
  }
  EndPaint(hwnd_, &paint);
  const Rect area{static_cast<int>(paint.rcPaint.left), static_cast<int>(paint.rcPaint.top),
                  static_cast<int>(paint.rcPaint.right), static_cast<int>(paint.rcPaint.bottom)};
  if (area.Empty()) return;
  platform::Event event;
  event.kind = platform::Event::Kind::Expose;
  event.area = area;
  events_->push_back(event);
}

LRESULT CALLBACK Win32Window::WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* window = static_cast<Win32Window*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    window->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  }
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (window == nullptr) return DefWindowProcW(hwnd, message, wparam, lparam);
  const LRESULT result = window->OnMessage(message, wparam, lparam);
  // The layer's own loop takes the events when it next looks; a loop of the platform's (a message
  // box's) never does, so the backend is told once the message is handled.
  if (!window->events_->empty() && window->events_waiting_) window->events_waiting_();
  return result;
}

LRESULT Win32Window::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the layer erases what it repaints
    case WM_SIZE: {
      // A minimised window keeps its frame; restoring it brings a repaint request.
      if (wparam == SIZE_MINIMIZED) return 0;
      show_whole_frame_ = true;
      if (switching_) return 0;
      platform::Event event;
      event.kind = platform::Event::Kind::Resize;
      event.width = LOWORD(lparam);
      event.height = HIWORD(lparam);
      events_->push_back(event);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      if (const auto event = KeyDownEvent(wparam, HeldModifiers())) events_->push_back(*event);
      // The system keys still do what they do in every window: Alt+F4 closes it, Alt+Space and F10 open
      // the system menu.
      if (message == WM_SYSKEYDOWN) return DefWindowProcW(hwnd_, message, wparam, lparam);
      return 0;
    }
    case WM_SYSCHAR:
      // Alt+Enter switches full screen: no beep for a menu key that is not there.
      if (wparam == VK_RETURN) return 0;
      return DefWindowProcW(hwnd_, message, wparam, lparam);
    case WM_MOUSEMOVE:
      // Windows also sends a motion without one when the window under the pointer changes.
      if (lparam != last_pointer_) {
        last_pointer_ = lparam;
        platform::Event event;
        event.kind = platform::Event::Kind::PointerMove;
        events_->push_back(event);
      }
      return 0;
    case WM_SETCURSOR:
      if (pointer_hidden_ && LOWORD(lparam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      return DefWindowProcW(hwnd_, message, wparam, lparam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      if (const auto event = MouseDownEvent(message, wparam, lparam, GetKeyState(VK_MENU) < 0)) {
        events_->push_back(*event);
      }
      return 0;
    case WM_DEVICECHANGE:
      PostThreadMessageW(GetCurrentThreadId(), kWmDevicesChanged, 0, 0);
      return TRUE;
    case kWmDpiChanged:
      MoveToDpi(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_CLOSE: {
      // The layer ends its loop and destroys the window itself.
      platform::Event event;
      event.kind = platform::Event::Kind::Close;
      events_->push_back(event);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

}  // namespace forms::win32

namespace forms::win32 {

void Win32Window::SetFullScreen(bool on) {
  if (on == full_screen_) return;
  switching_ = true;
  if (on) {
    windowed_style_ = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    windowed_placement_.length = sizeof windowed_placement_;
    GetWindowPlacement(hwnd_, &windowed_placement_);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& r = monitor.rcMonitor;
    SetWindowLongPtrW(hwnd_, GWL_STYLE, (windowed_style_ & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW)) | WS_POPUP);
    SetWindowPos(hwnd_, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  } else {
    SetWindowLongPtrW(hwnd_, GWL_STYLE, windowed_style_);
    // A window not shown yet stays hidden.
    if (!IsWindowVisible(hwnd_)) windowed_placement_.showCmd = SW_HIDE;
    SetWindowPlacement(hwnd_, &windowed_placement_);
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
  }
  switching_ = false;
  full_screen_ = on;
  show_whole_frame_ = true;
  RECT client{};
  GetClientRect(hwnd_, &client);
  platform::Event event;
  event.kind = platform::Event::Kind::FullScreen;
  event.full_screen = on;
  event.width = client.right - client.left;
  event.height = client.bottom - client.top;
  events_->push_back(event);
}

void Win32Window::SetCaption(const std::string& caption_utf8) {
  design_.caption_utf8 = caption_utf8;
  if (hwnd_ != nullptr) SetWindowTextW(hwnd_, Widen(caption_utf8).c_str());
}

void Win32Window::ShowPointer(bool shown) {
  pointer_hidden_ = !shown;
  POINT at{};
  GetCursorPos(&at);
  if (WindowFromPoint(at) != hwnd_) return;
  SetCursor(shown ? LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)) : nullptr);
}

}  // namespace forms::win32
