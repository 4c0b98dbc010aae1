// The density of the screen a window is on, and the sizes that depend on it, through the calls of
// Windows 10 (1607 and later) where the system has them and the older system-wide ones where it does not.
// The programs declare per-monitor awareness (v2) in their manifest (dpi_aware.manifest): Windows then
// gives them device pixels everywhere and tells them when the window moves to a screen of another
// density (WM_DPICHANGED).
#pragma once

#include "forms/win32/windows_api.h"

namespace forms::win32 {

// WM_DPICHANGED (Windows 8.1): the new density in wparam's words, the suggested window rectangle in lparam.
inline constexpr UINT kWmDpiChanged = 0x02E0;

// Pixels per inch of the screen the window is on: GetDpiForWindow, else the system's LOGPIXELSX.
int WindowDpi(HWND window);

// The outer size of a window of the layer's style whose client area is `client_width` × `client_height`,
// with the frame of a screen of `dpi` pixels per inch.
SIZE OuterSizeFor(int client_width, int client_height, int dpi = 96);

// A system metric (SM_CXICON and the like) for a screen of `dpi` pixels per inch.
int SystemMetricForDpi(int index, int dpi);

}  // namespace forms::win32
