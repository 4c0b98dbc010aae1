#include "forms/sdl/sdl_window.h"

#include <algorithm>
#include <vector>

#include "forms/core/placement.h"
#include "forms/sdl/sdl_display_scale.h"
#include "forms/sdl/wayland_outputs.h"
#include "forms/sdl/x11_display.h"

namespace forms::sdl {
namespace {

Rect ToRect(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

// The desktop's monitors. On X11 SDL reports each monitor's geometry and, as its usable part, that
// geometry less what the desktop's _NET_WORKAREA leaves out (panels, task bars); without the property,
// the whole monitor.
std::vector<Monitor> Monitors() {
  std::vector<Monitor> monitors;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds, usable;
    if (SDL_GetDisplayBounds(i, &bounds) != 0) continue;
    Monitor monitor{ToRect(bounds), {}};
    if (SDL_GetDisplayUsableBounds(i, &usable) == 0) monitor.work_area = ToRect(usable);
    monitors.push_back(monitor);
  }
  return monitors;
}

}  // namespace

SdlWindow::SdlWindow(const platform::WindowDesign& design, bool sizeable) : left_(design.left), top_(design.top) {
  // Built at the design's size first: the density is read from the window's own display. On Wayland that
  // size is in the output's units and SDL gives the window scaled pixels; on X11 the window is then given
  // the scaled size itself, and the main window its scaled place (the error box stays centred).
  window_ = SDL_CreateWindow(design.caption_utf8.c_str(), design.left, design.top, design.client_width,
                             design.client_height,
                             SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | (sizeable ? SDL_WINDOW_RESIZABLE : 0));
  if (window_ == nullptr) return;  // the backend reports it
  id_ = SDL_GetWindowID(window_);
  xwindow_ = x11::XWindowOf(window_);
  presenter_ = wayland::SurfacePresenter::For(window_);
  dpi_ = ScreenDpi(window_);
  if (presenter_ != nullptr) whole_scale_ = WholeScale(window_);
  const platform::WindowDesign scaled = platform::ScaledDesign(design, Scale(dpi_));
  if (sizeable) {  // the error box stays centred
    left_ = scaled.left;
    top_ = scaled.top;
  }
  if (sdl::ToPixels(window_, design.client_width) != scaled.client_width) {
    int x = left_, y = top_;
    if (sizeable) {
      // Kept on the screen without a frame yet: that is all of it where no window manager frames it.
      const Rect placed =
          KeepOnScreen({left_, top_, left_ + scaled.client_width, top_ + scaled.client_height}, Scale(dpi_), Monitors());
      x = placed.Left;
      y = placed.Top;
    }
    SDL_SetWindowSize(window_, scaled.client_width, scaled.client_height);
    SDL_SetWindowPosition(window_, x, y);
    // The size and move events SDL queued for these calls are not the window system's: taken for a resize,
    // the size change would swallow the exposure that follows the showing.
    SDL_FlushEvent(SDL_WINDOWEVENT);
  }
  if (design.icon_size > 0) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(design.icon_argb.data()), design.icon_size, design.icon_size, 32,
        design.icon_size * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon != nullptr) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }
  }
}

SdlWindow::~SdlWindow() {
  if (on_destroyed_) on_destroyed_();
  presenter_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

void SdlWindow::Show() {
  SDL_ShowWindow(window_);
  surface_lost_ = true;
}

void SdlWindow::PlaceFrame() {
  // SDL places the client area; the window is designed with its outer corner at (left, top), kept on its
  // screen with the frame. The window manager's frame sizes become known a little after the window is
  // shown, so this is tried on the first window events. Without a window manager there is no frame and
  // nothing moves.
  if (placement_tries_ >= 40 || reported_full_screen_) return;
  ++placement_tries_;
  int border_top = 0, border_left = 0, border_bottom = 0, border_right = 0;
  if (SDL_GetWindowBordersSize(window_, &border_top, &border_left, &border_bottom, &border_right) != 0) return;
  if (border_top == 0 && border_left == 0) return;
  placement_tries_ = 40;
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const Rect outer{left_, top_, left_ + border_left + width + border_right, top_ + border_top + height + border_bottom};
  const Rect placed = KeepOnScreen(outer, Scale(dpi_), Monitors());
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  if (x != placed.Left + border_left || y != placed.Top + border_top) {
    SDL_SetWindowPosition(window_, placed.Left + border_left, placed.Top + border_top);
  }
}

void SdlWindow::SetCaption(const std::string& caption_utf8) {
  SDL_SetWindowTitle(window_, caption_utf8.c_str());
  x11::SetCaption(window_, caption_utf8);
}

void SdlWindow::SetFullScreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

bool SdlWindow::TakeFullScreenChange(bool* full_screen) {
  const bool now = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (now == reported_full_screen_) return false;
  reported_full_screen_ = now;
  *full_screen = now;
  return true;
}

int SdlWindow::ToPixels(int units) const {
  return whole_scale_ > 0 ? units * whole_scale_ : sdl::ToPixels(window_, units);
}

void SdlWindow::PixelSize(int* width, int* height) const {
  if (whole_scale_ == 0) return sdl::PixelSize(window_, width, height);
  SDL_GetWindowSize(window_, width, height);
  *width *= whole_scale_;
  *height *= whole_scale_;
}

int SdlWindow::FollowOutputScale() {
  if (presenter_ == nullptr || !on_output_) return 0;
  // SDL 2.26 takes an output's scale when the window enters the output, never when the scale of the
  // output it is on changes; the compositor's own report covers both. At a fractional scale SDL's viewport
  // fixes the frame's size in pixels, so SDL's mapping is kept there.
  int scale = WholeScale(window_);
  if (scale > 0) {
    const int reported = wayland::OutputScale(SDL_GetWindowDisplayIndex(window_));
    if (reported > 0) scale = reported;
  }
  const int dpi = scale > 0 ? scale * Scale::kDesignDpi : ScreenDpi(window_);
  if (scale == whole_scale_ && dpi == dpi_) return 0;
  whole_scale_ = scale;
  dpi_ = dpi;
  surface_lost_ = true;
  return dpi;
}

Pixel* SdlWindow::Provide(int width, int height) {
  // Asking for the surface replaces it after a size change, which ends the memory handed out before.
  provided_ = nullptr;
  if (presenter_ != nullptr) return nullptr;  // the frame's pixels are copied into the buffer shown
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w != width || surface->h != height ||
      surface->format->format != SDL_PIXELFORMAT_RGB888 ||
      surface->pitch != width * static_cast<int>(sizeof(Pixel)) || SDL_MUSTLOCK(surface)) {
    return nullptr;  // the frame keeps its own pixels and Present converts them
  }
  provided_ = static_cast<Pixel*>(surface->pixels);
  return provided_;
}

void SdlWindow::Present(const Frame& frame, const Rect& area) { PresentRegion(frame, Region(area)); }

void SdlWindow::PresentRegion(const Frame& frame, const Region& area) {
  if (presenter_ != nullptr) {
    presenter_->Present(frame, surface_lost_ ? Region(frame.Bounds()) : area, std::max(whole_scale_, 1));
    surface_lost_ = false;
    return;
  }
  const bool in_place = provided_ != nullptr && frame.Height() > 0 && frame.Row(0) == provided_;
  SDL_Surface* surface = in_place ? nullptr : SDL_GetWindowSurface(window_);
  if (!in_place && surface == nullptr) return;
  // While a size change waits to be handled the surface is stale and SDL refuses; the whole frame is then
  // shown once the frame has the new one.
  const Rect limit = in_place ? frame.Bounds() : Intersect(frame.Bounds(), Rect{0, 0, surface->w, surface->h});
  const Region whole(frame.Bounds());
  std::vector<SDL_Rect> rects;
  for (const Rect& r : (surface_lost_ ? whole : area).Rects()) {
    const Rect shown = Intersect(r, limit);
    if (!shown.Empty()) rects.push_back({shown.Left, shown.Top, shown.Right - shown.Left, shown.Bottom - shown.Top});
  }
  if (!in_place) surface_lost_ = false;
  if (rects.empty()) return;
  if (in_place) {
    // Drawn in place: only the display needs telling.
    if (SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size())) == 0) surface_lost_ = false;
    return;
  }
  SDL_LockSurface(surface);
  const int bytes_per_pixel = surface->format->BytesPerPixel;
  for (const SDL_Rect& r : rects) {
    uint8_t* target = static_cast<uint8_t*>(surface->pixels) + r.y * surface->pitch + r.x * bytes_per_pixel;
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, frame.Row(r.y) + r.x, frame.Width() * 4,
                      surface->format->format, target, surface->pitch);
  }
  SDL_UnlockSurface(surface);
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace forms::sdl
