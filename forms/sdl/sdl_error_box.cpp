#include "forms/sdl/sdl_error_box.h"

#include <algorithm>

#include "forms/core/font_engine.h"
#include "forms/sdl/sdl_keys.h"
#include "forms/sdl/x11_display.h"

namespace forms::sdl {
namespace {

bool Shown(SDL_Window* window) { return window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0; }

platform::WindowDesign BoxDesign(const ErrorBoxView& view, SDL_Window* owner) {
  // Windows centres a message box on the screen (of its owner), not on the owner window.
  const int display = owner != nullptr ? std::max(SDL_GetWindowDisplayIndex(owner), 0) : 0;
  platform::WindowDesign design;
  design.caption_utf8 = view.Title();
  design.left = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  design.top = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
  design.client_width = view.Width();
  design.client_height = view.Height();
  return design;
}

}  // namespace

SdlErrorBox::SdlErrorBox(const std::string& title_utf8, const std::string& text_utf8, SDL_Window* owner)
    : view_(title_utf8, text_utf8, DefaultFontEngine()),
      window_(BoxDesign(view_, owner), false),
      scale_(window_.Dpi()),
      owner_(Shown(owner) ? owner : nullptr) {
  if (!window_.Created()) return;
  x11::PrepareDialog(window_.Handle(), view_.Title(), owner_);
  // On Wayland the box belongs to its owner's window (a dialog of it, kept above it); X11 has its own.
  if (owner_ != nullptr && !x11::Active()) SDL_SetWindowModalFor(window_.Handle(), owner_);
  frame_.UseStorage(window_.Storage());
  int width = 0, height = 0;
  window_.PixelSize(&width, &height);
  frame_.Resize(width, height, 0);
  Draw();
  window_.Show();
  window_.Present(frame_, frame_.Bounds());
  // The box comes to the front with the keyboard, as Windows' box does.
  SDL_RaiseWindow(window_.Handle());
  SDL_SetWindowInputFocus(window_.Handle());
}

SdlErrorBox::~SdlErrorBox() {
  frame_.UseStorage(nullptr);
  // The window the box belonged to gets the keyboard back.
  if (owner_ != nullptr) {
    SDL_RaiseWindow(owner_);
    SDL_SetWindowInputFocus(owner_);
  }
}

void SdlErrorBox::Draw() { view_.Draw(frame_, scale_); }

void SdlErrorBox::Redraw() {
  Draw();
  window_.Present(frame_, frame_.Bounds());
}

int SdlErrorBox::DesignPixel(int units) const { return scale_.DesignPixel(window_.ToPixels(units)); }

bool SdlErrorBox::Handle(const SDL_Event& event) {
  if (!window_.Created()) return false;
  const Uint32 id = window_.Id();
  switch (event.type) {
    case SDL_SYSWMEVENT:
      if (!x11::ExposureOf(event, window_.XWindow())) return false;
      window_.Present(frame_, frame_.Bounds());
      return true;
    case SDL_KEYDOWN:
      if (event.key.windowID != id) return false;
      if (const auto key = VirtualKey(event.key.keysym.scancode, event.key.keysym.sym, event.key.keysym.mod)) {
        view_.KeyDown(*key);
      }
      return true;
    case SDL_KEYUP:
      return event.key.windowID == id;
    case SDL_TEXTINPUT:
      return event.text.windowID == id;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.windowID != id) return false;
      // The button answers the left mouse button only.
      if (event.button.button == SDL_BUTTON_LEFT) {
        if (event.type == SDL_MOUSEBUTTONDOWN) {
          view_.MouseDown(DesignPixel(event.button.x), DesignPixel(event.button.y));
        } else {
          view_.MouseUp(DesignPixel(event.button.x), DesignPixel(event.button.y));
        }
        Redraw();
      }
      return true;
    case SDL_MOUSEMOTION:
      if (event.motion.windowID != id) return false;
      if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
        view_.MouseMove(DesignPixel(event.motion.x), DesignPixel(event.motion.y));
        Redraw();
      }
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.windowID != id) return false;
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
      // Without exposure rectangles (drivers other than X11) an exposure shows the whole box again.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED && window_.XWindow() == 0) {
        window_.Present(frame_, frame_.Bounds());
      }
      return true;
    default:
      return false;
  }
}

}  // namespace forms::sdl
