// The error box on SDL: the layer's own box (forms/core/error_box.h) in a small window of its own, titled
// with the application's title, which takes the box's keys and presses until it is dismissed. On a scaled
// desktop the box grows with it, as the games do: its 96-dpi picture is enlarged as the layer enlarges
// a picture (replicated at whole factors), and presses reach it at the 96-dpi pixel they lie in.
#pragma once

#include <SDL.h>

#include <string>

#include "forms/core/error_box.h"
#include "forms/core/frame.h"
#include "forms/core/scale.h"
#include "forms/sdl/sdl_window.h"

namespace forms::sdl {

class SdlErrorBox {
 public:
  // Opens the box centred on the screen of `owner` (or the first screen), modal and transient for
  // `owner` when that window is shown, and gives it the keyboard.
  SdlErrorBox(const std::string& title_utf8, const std::string& text_utf8, SDL_Window* owner);
  ~SdlErrorBox();
  SdlErrorBox(const SdlErrorBox&) = delete;
  SdlErrorBox& operator=(const SdlErrorBox&) = delete;

  // False when SDL could not make its window.
  bool Created() const { return window_.Created(); }
  bool Dismissed() const { return closed_ || view_.Dismissed(); }
  // Dismisses it as its close button does.
  void Close() { closed_ = true; }
  // Takes the event if it belongs to the box's window (true), answering keys, presses and exposures.
  bool Handle(const SDL_Event& event);

 private:
  // Draws the box into the shown frame; Redraw shows it too.
  void Draw();
  void Redraw();
  // The 96-dpi pixel of a press at SDL's window coordinate.
  int DesignPixel(int units) const;

  ErrorBoxView view_;
  SdlWindow window_;
  Scale scale_;
  Frame design_;  // the box at 96 dpi, on a scaled desktop
  Frame frame_;   // as shown
  SDL_Window* owner_ = nullptr;  // the shown main window the box belongs to, or null
  bool closed_ = false;
};

}  // namespace forms::sdl
