// The yardstick the benchmarks compare the programs with: the least an SDL2 program can do to show the
// same window. One 617 × 266 window on the window surface with the hints and the subsystem the layer's
// SDL backend uses; the first frame is the window filled with the face colour; Return fills the square
// that duelpad turns green, green; Escape or closing the window ends it. On Wayland SDL has a window
// surface only through OpenGL (its texture framebuffer), so there the surface keeps SDL's default.
#include <SDL.h>

#include <cstdio>
#include <cstring>

int main(int, char**) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
    return 1;
  }
  // Read when the surface is first asked for.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("minimal", 320, 288, 617, 266, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (window == nullptr) {
    std::fprintf(stderr, "minimal_sdl: %s\n", SDL_GetError());
    return 1;
  }
  SDL_ShowWindow(window);

  const auto fill = [window](const SDL_Rect* area, Uint8 r, Uint8 g, Uint8 b) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface == nullptr) return;
    SDL_FillRect(surface, area, SDL_MapRGB(surface->format, r, g, b));
    if (area != nullptr) {
      SDL_UpdateWindowSurfaceRects(window, area, 1);
    } else {
      SDL_UpdateWindowSurface(window);
    }
  };
  const SDL_Rect square{250, 50, 100, 100};
  bool pressed = false;
  fill(nullptr, 0xF0, 0xF0, 0xF0);

  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_KEYDOWN) {
      if (event.key.keysym.sym == SDLK_ESCAPE) break;
      if (event.key.keysym.sym == SDLK_RETURN) {
        pressed = true;
        fill(&square, 0x00, 0x80, 0x00);
      }
    }
    if (event.type == SDL_WINDOWEVENT &&
        (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      fill(nullptr, 0xF0, 0xF0, 0xF0);
      if (pressed) fill(&square, 0x00, 0x80, 0x00);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
