// Game controllers for the end-to-end tests of the SDL backend: virtual joysticks of SDL's own, attached in
// the test's process, go through SDL's joystick and game controller layers (mapping, hot-plug, button
// events) as a real pad does from there on; and a driver that runs a test's steps on the program's own
// loop, one a tick, each step going on to the next once it is done.
#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "forms/forms.h"

namespace e2e {

// A virtual pad of the standard layout, its buttons numbered as SDL's game controller buttons.
struct VirtualPad {
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID id = -1;

  void Attach();
  void Detach();
  void Set(SDL_GameControllerButton button, bool down);
  // The player lights the backend gave the pad: 0 left, 1 right, -1 none (-2: not a controller).
  int Lights() const;
};

// A step of a test: true once it is done (an action is done at once; a wait, when what it waits for came).
using Step = std::function<bool()>;
using Steps = std::vector<Step>;

// A step that does `action` and is done.
Step Act(std::function<void()> action);
// A button pressed and let go, two steps.
Steps Press(VirtualPad& pad, SDL_GameControllerButton button);
// Appends `more` to `steps`.
void Then(Steps& steps, const Steps& more);

// Lets a pad's events reach a window without the input focus (there may be no window manager to give it).
void LetPadsReachUnfocusedWindows();

// Runs Application until the last step is done, one step a tick on `form`'s loop, from the tick the
// controllers have started (SDL starts them at the loop's first wait); a step not done within `limit`
// ticks fails the test and ends the program. Returns how many steps were done.
size_t RunSteps(forms::TForm* form, const Steps& steps, int limit = 500);

}  // namespace e2e
