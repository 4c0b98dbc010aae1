// Virtual pads and the step driver of the controller tests on the SDL backend.
#include "virtual_pads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace e2e {

using namespace forms;

void VirtualPad::Attach() {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
  desc.name = "duel test pad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(index)) << "SDL gave the virtual pad no controller mapping";
  joystick = SDL_JoystickOpen(index);
  ASSERT_NE(joystick, nullptr) << SDL_GetError();
  id = SDL_JoystickInstanceID(joystick);
}

void VirtualPad::Detach() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickClose(joystick);
      SDL_JoystickDetachVirtual(i);
      return;
    }
  }
  ADD_FAILURE() << "pad " << id << " is not attached";
}

void VirtualPad::Set(SDL_GameControllerButton button, bool down) {
  SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
}

int VirtualPad::Lights() const {
  SDL_GameController* controller = SDL_GameControllerFromInstanceID(id);
  return controller == nullptr ? -2 : SDL_GameControllerGetPlayerIndex(controller);
}

Step Act(std::function<void()> action) {
  return [action = std::move(action)] {
    action();
    return true;
  };
}

Steps Press(VirtualPad& pad, SDL_GameControllerButton button) {
  return {Act([&pad, button] { pad.Set(button, true); }), Act([&pad, button] { pad.Set(button, false); })};
}

void Then(Steps& steps, const Steps& more) { steps.insert(steps.end(), more.begin(), more.end()); }

void LetPadsReachUnfocusedWindows() { setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1); }

size_t RunSteps(TForm* form, const Steps& steps, int limit) {
  size_t next = 0;
  int ticks_on_step = 0;
  TTimer* driver = form->Own(std::make_unique<TTimer>(form, 40, TTimer::BuiltOff{}));
  // The controllers start at the loop's first wait, which may come some ticks after the first one (under a
  // window manager the first frame can take longer than a tick); the steps begin once they have started.
  int ticks_before_start = 0;
  driver->OnTimer = [&](TObject*) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && ++ticks_before_start < 50) return;
    if (next == steps.size()) {
      Application->Terminate();
      return;
    }
    if (steps[next]()) {
      ++next;
      ticks_on_step = 0;
    } else if (++ticks_on_step == limit) {
      ADD_FAILURE() << "step " << next << " not done within " << limit << " ticks";
      Application->Terminate();
    }
  };
  driver->Enabled = true;
  Application->Run();
  driver->Enabled = false;
  return next;
}

}  // namespace e2e
