// Turning SDL key events into the virtual-key codes handlers receive.
#pragma once

#include <SDL.h>

#include <optional>

#include "forms/core/input.h"

namespace forms::sdl {

// The virtual-key code of a key going down, or nothing for keys without a code.
std::optional<WORD> VirtualKey(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod);

// The modifier set of an SDL modifier state.
TShiftState ShiftState(Uint16 mod);

}  // namespace forms::sdl
