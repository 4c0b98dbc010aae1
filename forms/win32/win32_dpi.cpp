/*
 * Finds the density of a window's screen, and the frame and metric sizes that depend on it. The
 * per-density calls are looked up by name in user32.dll, and the system-wide calls are used where
 * a lookup gives null. Each lookup runs once and is kept in a function-local static.
 */
#include "forms/win32/win32_dpi.h"

#include "forms/core/scale.h"
#include "forms/win32/win32_window.h"

namespace forms::win32 {
namespace {

// The calls of Windows 10 1607, looked up at run time so that the programs still start on older systems.
template <class Function>
Function User32(const char* name) {
  // GetModuleHandleW takes no reference, so there is nothing to free.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  // The FARPROC goes through void* to the typed pointer; a name not exported gives null.
  return user32 != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)))
                           : nullptr;
}

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);

}  // namespace

int WindowDpi(HWND window) {
  static const auto get_dpi_for_window = User32<GetDpiForWindowFunction>("GetDpiForWindow");
  if (get_dpi_for_window != nullptr && window != nullptr) {
    const UINT dpi = get_dpi_for_window(window);
    // A zero from GetDpiForWindow (for example, an invalid handle) falls through to the screen's
    // density.
    if (dpi != 0) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : Scale::kDesignDpi;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  // A failed device context or a zero reading gives Scale::kDesignDpi.
  return dpi > 0 ? dpi : Scale::kDesignDpi;
}

SIZE OuterSizeFor(int client_width, int client_height, int dpi) {
  static const auto adjust_for_dpi = User32<AdjustWindowRectExForDpiFunction>("AdjustWindowRectExForDpi");
  RECT rect{0, 0, client_width, client_height};
  if (adjust_for_dpi == nullptr || !adjust_for_dpi(&rect, kWindowStyle, FALSE, kWindowExStyle, static_cast<UINT>(dpi))) {
    // The rectangle is reset, so the fallback starts from the bare client area whatever the failed
    // call left in it.
    rect = {0, 0, client_width, client_height};
    AdjustWindowRectEx(&rect, kWindowStyle, FALSE, kWindowExStyle);
  }
  // A rectangle grown to {-8, -31, 808, 608} gives an outer size of 816 × 639.
  return {rect.right - rect.left, rect.bottom - rect.top};
}

int SystemMetricForDpi(int index, int dpi) {
  static const auto metric_for_dpi = User32<GetSystemMetricsForDpiFunction>("GetSystemMetricsForDpi");
  if (metric_for_dpi != nullptr) return metric_for_dpi(index, static_cast<UINT>(dpi));
  return GetSystemMetrics(index);
}

}  // namespace forms::win32
