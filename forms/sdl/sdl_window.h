// A real window through SDL2, showing the client area's frame. On X11 the frame is shown on the window
// surface: where the surface has the frame's pixel format the frame is drawn in it directly, and showing
// a part only hands it to the display. On Wayland it is shown in buffers of the backend's own
// (wayland_surface.h), at the scale of the output the window is on, followed while the program runs.
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>

#include "forms/core/platform.h"
#include "forms/sdl/wayland_surface.h"

namespace forms::sdl {

class SdlWindow : public platform::Window, private FrameStorage {
 public:
  // A main window is sizeable, the error box is not. Left and top may be SDL_WINDOWPOS_CENTERED_DISPLAY(n).
  explicit SdlWindow(const platform::WindowDesign& design, bool sizeable = true);
  ~SdlWindow() override;

  int Dpi() const override { return dpi_; }
  void Show() override;
  void Present(const Frame& frame, const Rect& area) override;
  // Each rectangle of the region is handed to the display; on Wayland each is the buffer's damage.
  void PresentRegion(const Frame& frame, const Region& area) override;
  FrameStorage* Storage() override { return this; }
  // On X11 every exposure comes with its rectangles, the first one on mapping included.
  bool ReportsExposures() const override { return xwindow_ != 0; }
  // SDL's desktop full screen: the window covers its display at the display's own mode; leaving gives
  // back the size and place SDL kept for it.
  void SetFullScreen(bool on) override;
  void ShowPointer(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }
  void SetCaption(const std::string& caption_utf8) override;
  // True, with the window's state in `full_screen`, when the window has entered or left full screen
  // since the last call: its next size is to be reported as that.
  bool TakeFullScreenChange(bool* full_screen);

  // False when SDL could not create the window.
  bool Created() const { return window_ != nullptr; }
  Uint32 Id() const { return id_; }
  SDL_Window* Handle() const { return window_; }
  // The X window, or 0 on other video drivers.
  unsigned long XWindow() const { return xwindow_; }
  // After a size change the window surface is replaced (the frame asks for it again on its resize);
  // after that and after an exposure the next Present shows the whole frame.
  void SurfaceLost() { surface_lost_ = true; }
  // Called from the destructor.
  void OnDestroyed(std::function<void()> callback) { on_destroyed_ = std::move(callback); }
  // SDL's window coordinates (pixels on X11, the output's units on Wayland) in the pixels of the frame:
  // the one mapping of presses and of the client size.
  int ToPixels(int units) const;
  void PixelSize(int* width, int* height) const;
  // SDL has told which output the window is on (on Wayland: the compositor showed it there).
  void OnOutput() { on_output_ = true; }
  // Wayland, once the window is on an output: takes the density of that output when it is not the one
  // the window is drawn at, and returns it; 0 when nothing changed, and always on X11.
  int FollowOutputScale();
  // Puts the outer top-left corner at the designed place once the window manager's frame is known, the
  // frame kept on the screen where the density moved it past an edge (forms/core/placement.h).
  void PlaceFrame();

 private:
  Pixel* Provide(int width, int height) override;

  SDL_Window* window_ = nullptr;
  std::unique_ptr<wayland::SurfacePresenter> presenter_;  // on Wayland
  // The surface memory last handed to the frame, or null.
  Pixel* provided_ = nullptr;
  Uint32 id_ = 0;
  unsigned long xwindow_ = 0;
  int dpi_ = Scale::kDesignDpi;
  // Wayland: the frame's pixels per unit of the output, the buffers' scale. 0 where SDL's own mapping
  // holds: on X11, and on Wayland at a fractional scale, which SDL shows through a viewport of its own
  // sized to its pixels.
  int whole_scale_ = 0;
  bool on_output_ = false;
  int left_ = 0;
  int top_ = 0;
  bool surface_lost_ = true;
  int placement_tries_ = 0;
  bool reported_full_screen_ = false;
  std::function<void()> on_destroyed_;
};

}  // namespace forms::sdl
