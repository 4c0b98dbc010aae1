#include "forms/sdl/sdl_pads.h"

#include <optional>

#include "forms/sdl/device_watch.h"

namespace forms::sdl {
namespace {

std::optional<PadButton> ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    default: return std::nullopt;
  }
}

}  // namespace

void SdlPads::Start() {
  if (started_) return;
  started_ = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    // No controllers on this system: the keyboard and the mouse are all there is.
    started_ = false;
    return;
  }
  FollowJoysticks();
  // The watch's thread pushes an event of the program's own, which wakes SDL's wait.
  const Uint32 wake = SDL_RegisterEvents(1);
  if (wake == static_cast<Uint32>(-1)) return;
  if (WatchDevices("/dev/input", [wake] {
        SDL_Event e;
        SDL_zero(e);
        e.type = wake;
        SDL_PushEvent(&e);
      })) {
    wake_ = wake;
  }
}

void SdlPads::FollowJoysticks() {
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, SDL_NumJoysticks() > 0 ? "1" : "0");
}

bool SdlPads::Translate(const SDL_Event& e, platform::Event& event) {
  if (wake_ != 0 && e.type == wake_) {
    // A device came or changed: its joystick, if it is one, comes as an addition.
    SDL_JoystickUpdate();
    FollowJoysticks();
    return false;
  }
  switch (e.type) {
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
      FollowJoysticks();
      return false;
    case SDL_CONTROLLERDEVICEADDED: {
      // An addition names the device by its index; everything after it by the joystick's instance id.
      SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
      if (controller == nullptr) return false;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      const std::optional<PadSide> side = sides_.Connect(id);
      // Player lights, where the pad has them: the first for the left side, the second for the right,
      // none for a pad without a side.
      SDL_GameControllerSetPlayerIndex(controller, side ? static_cast<int>(*side) : -1);
      return false;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      sides_.Disconnect(e.cdevice.which);
      if (SDL_GameController* controller = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
        SDL_GameControllerClose(controller);
      }
      return false;
    case SDL_CONTROLLERBUTTONDOWN: {
      const std::optional<PadSide> side = sides_.SideOf(e.cbutton.which);
      const std::optional<PadButton> button = ButtonOf(e.cbutton.button);
      if (!side || !button) return false;
      event.kind = platform::Event::Kind::PadButton;
      event.pad = e.cbutton.which;
      event.side = *side;
      event.pad_button = *button;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace forms::sdl
