// Game controllers through SDL's game controller API: its mapping database (built in, with any mappings
// the SDL_GAMECONTROLLERCONFIG environment variable adds, as SDL documents) and its hot-plugging.
//
// Idle costs nothing. Left to itself, SDL 2.26 wakes its wait every 3 seconds once its joysticks are started,
// to look for new ones, and every millisecond while one is open. Here SDL updates its joysticks by itself
// only while one is open (SDL_HINT_AUTO_UPDATE_JOYSTICKS); while none is, a watch of /dev/input
// (device_watch.h) wakes the wait with an event of the program's own when a device comes, and SDL is asked
// for its joysticks then.
#pragma once

#include <SDL.h>

#include "forms/core/pads.h"
#include "forms/core/platform.h"

namespace forms::sdl {

class SdlPads {
 public:
  // Starts SDL's game controller subsystem (the pads already connected then come as additions) and the
  // watch of the devices.
  void Start();
  bool Started() const { return started_; }
  // Turns a controller event into the layer's: an addition opens the controller and gives it a side,
  // shown on its player lights; a removal frees its side; a button press of a pad with a side becomes a
  // PadButton event. The watch's wake-up has SDL look for new joysticks. False for every other event, and
  // for buttons the games have no use for.
  bool Translate(const SDL_Event& e, platform::Event& event);

 private:
  // SDL updates its joysticks by itself while one is open, and only then.
  static void FollowJoysticks();

  bool started_ = false;
  Uint32 wake_ = 0;  // the watch's event type; 0 before the start and without a watch
  PadSides sides_;
};

}  // namespace forms::sdl
