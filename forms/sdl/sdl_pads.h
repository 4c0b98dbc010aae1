// Game controllers through SDL's game controller API: its mapping database (built in, with any mappings
// the SDL_GAMECONTROLLERCONFIG environment variable adds, as SDL documents) and its hot-plugging.
#pragma once

#include <SDL.h>

#include "forms/core/pads.h"
#include "forms/core/platform.h"

namespace forms::sdl {

class SdlPads {
 public:
  // Starts SDL's game controller subsystem; the pads already connected then come as additions.
  void Start();
  bool Started() const { return started_; }
  // Whether SDL has to be asked now and then for pads connected meanwhile: while no pad holds a side, SDL's
  // wait does not wake for a new one.
  bool WaitsForConnection() const { return started_ && !sides_.Any(); }
  // Turns a controller event into the layer's: an addition opens the controller and gives it a side,
  // shown on its player lights; a removal frees its side; a button press of a pad with a side becomes a
  // PadButton event. False for every other event, and for buttons the games have no use for.
  bool Translate(const SDL_Event& e, platform::Event& event);

 private:
  bool started_ = false;
  PadSides sides_;
};

}  // namespace forms::sdl
