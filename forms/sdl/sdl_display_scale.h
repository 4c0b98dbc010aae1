// The density of the screen an SDL window is on, as the desktop reports it, and SDL's window coordinates
// turned into the window's pixels.
#pragma once

#include <SDL.h>

namespace forms::sdl {

// Pixels per inch of the screen `window` (created, not yet shown, with SDL_WINDOW_ALLOW_HIGHDPI) is on:
// - X11: the Xft.dpi entry of the display's resource database (set by GNOME, KDE, Xfce and most others,
//   or by `xrdb`); 96 when it has none or holds no positive number;
// - Wayland: 96 × the output's scale, which SDL applies to the window's pixels: its size in pixels over
//   its size;
// - any other driver: 96.
int ScreenDpi(SDL_Window* window);

// SDL's window coordinates are pixels on X11 and the output's logical units on Wayland; the layer takes
// pixels. These give SDL's own mapping (SdlWindow has the one the frame is drawn at).
int ToPixels(SDL_Window* window, int units);
// The window's client size in pixels.
void PixelSize(SDL_Window* window, int* width, int* height);
// SDL's pixels per unit for `window` when that is a whole number, else 0 (on Wayland SDL shows a window at
// a fractional scale through a viewport of its own, sized to its pixels).
int WholeScale(SDL_Window* window);

}  // namespace forms::sdl
