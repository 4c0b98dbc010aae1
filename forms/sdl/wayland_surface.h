// What the SDL backend does itself on SDL's Wayland driver: shows a window's frame in shared-memory
// buffers of its own on the window's surface, and ends the program when the compositor goes away.
//
// SDL 2.26 has no window surface on Wayland without OpenGL; through OpenGL the frame would cost the start
// and the memory of Mesa's software renderer, and SDL hands it over as a buffer of scale 1 whatever the
// output's scale. Here the frame's pixels go straight into a buffer the compositor reads, at the scale they
// are drawn at. Everything here does nothing when SDL runs on another video driver.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "forms/core/frame.h"
#include "forms/core/region.h"

namespace forms::sdl::wayland {

// Whether SDL's video runs on its Wayland driver (after SDL_Init).
bool Active();

// Called once after SDL_Init: keeps the program's name for the message on a lost connection.
void Start(const std::string& program_name);

// SDL reports the compositor's going away as a request to quit. Called on that request: when the
// connection is gone, ends the process at once with a message on standard error and exit code 1, as the
// X display's loss does.
void EndIfDisconnected();

// The buffers of one window. The surface shows the last buffer committed until the next one, so the
// whole frame is copied into a buffer the compositor has let go of, and only `area` is marked changed.
class SurfacePresenter {
 public:
  // Null unless `window` is a Wayland window and the compositor offers shared memory.
  static std::unique_ptr<SurfacePresenter> For(SDL_Window* window);
  ~SurfacePresenter();
  SurfacePresenter(const SurfacePresenter&) = delete;
  SurfacePresenter& operator=(const SurfacePresenter&) = delete;

  // Shows `frame` (the window's size in pixels) with `area` changed, in a buffer of `scale` (the frame's
  // pixels per unit of the output: a frame drawn at twice the size is shown once, at its own density).
  void Present(const Frame& frame, const Region& area, int scale);

 private:
  struct Buffer;
  struct Connection;
  SurfacePresenter();
  Buffer* FreeBuffer(int width, int height);

  std::unique_ptr<Connection> connection_;
  std::unique_ptr<Buffer> buffers_[3];
};

}  // namespace forms::sdl::wayland
