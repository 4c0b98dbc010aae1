/*
 * Works out the screen density of an SDL window and maps SDL's window coordinates to pixels. On
 * X11 the density comes from the display's Xft.dpi resource; otherwise every function compares the
 * window's width in pixels with its width in SDL units, read from SDL again on each call.
 */
#include "forms/sdl/sdl_display_scale.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "forms/core/scale.h"

namespace forms::sdl {
namespace {

// Xft.dpi from the resource database the X server holds for the display (the RESOURCE_MANAGER property
// as it was when the display was opened). 0 when there is none.
int XftDpi(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (resources == nullptr) return 0;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (database == nullptr) return 0;
  int dpi = 0;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr &&
      (type == nullptr || std::strcmp(type, "String") == 0)) {
    char* end = nullptr;
    const double parsed = std::strtod(value.addr, &end);
    // A string with no number leaves `end` at `value.addr`, so it gives 0 and the caller's
    // default.
    if (end != value.addr && std::isfinite(parsed) && parsed > 0 && parsed < 100000) {
      dpi = static_cast<int>(std::lround(parsed));
    }
  }
  XrmDestroyDatabase(database);
  return dpi;
}

}  // namespace

int ScreenDpi(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    const int dpi = XftDpi(info.info.x11.display);
    return dpi > 0 ? dpi : Scale::kDesignDpi;
  }
  int units = 0, pixels = 0;
  SDL_GetWindowSize(window, &units, nullptr);
  SDL_GetWindowSizeInPixels(window, &pixels, nullptr);
  // A ratio of 1 or below keeps the design density.
  if (units <= 0 || pixels <= units) return Scale::kDesignDpi;
  // Rounds to the nearest dpi: 800 units at 1600 pixels gives (153600 + 400) / 800 = 192.
  return static_cast<int>((int64_t{pixels} * Scale::kDesignDpi + units / 2) / units);
}

int ToPixels(SDL_Window* window, int units) {
  int w = 0, pixels = 0;
  SDL_GetWindowSize(window, &w, nullptr);
  SDL_GetWindowSizeInPixels(window, &pixels, nullptr);
  if (w <= 0 || pixels == w) return units;
  // The 64-bit product keeps large unit values from overflowing before the division.
  return static_cast<int>(int64_t{units} * pixels / w);
}

void PixelSize(SDL_Window* window, int* width, int* height) { SDL_GetWindowSizeInPixels(window, width, height); }

int WholeScale(SDL_Window* window) {
  int units = 0, pixels = 0;
  SDL_GetWindowSize(window, &units, nullptr);
  SDL_GetWindowSizeInPixels(window, &pixels, nullptr);
  // 800 units at 1200 pixels leaves a remainder, so the scale of 1.5 reports 0.
  return units > 0 && pixels > 0 && pixels % units == 0 ? pixels / units : 0;
}

}  // namespace forms::sdl
