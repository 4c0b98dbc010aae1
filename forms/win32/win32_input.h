// Turning window messages of the keyboard and the mouse into the layer's input events.
#pragma once

#include <optional>

#include "forms/core/platform.h"
#include "forms/win32/windows_api.h"

namespace forms::win32 {

// The modifiers held, as the keyboard state of the message being handled has them.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Modifiers from GetKeyState: the state when the message now handled was sent, not the present one.
Modifiers HeldModifiers();

TShiftState ShiftStateOf(const Modifiers& held);

// The KeyDown event of WM_KEYDOWN or WM_SYSKEYDOWN with virtual-key code `vk`, or nothing for a code
// outside 1..255.
std::optional<platform::Event> KeyDownEvent(WPARAM vk, const Modifiers& held);

// The MouseDown event of a button-down or double-click message, or nothing for any other message.
// `wparam` and `lparam` are the message's: the buttons and keys held, and the client position as two
// signed 16-bit numbers. `alt` is whether Alt is held (the message does not carry it).
std::optional<platform::Event> MouseDownEvent(UINT message, WPARAM wparam, LPARAM lparam, bool alt);

}  // namespace forms::win32
