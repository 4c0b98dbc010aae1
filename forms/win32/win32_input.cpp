#include "forms/win32/win32_input.h"

namespace forms::win32 {
namespace {

struct ButtonMessage {
  UINT message;
  TMouseButton button;
  bool double_click;
};

// With CS_DBLCLKS a quick second press arrives as a double-click message in place of the second
// button-down; it is a press like the first, marked ssDouble.
constexpr ButtonMessage kButtonMessages[] = {
    {WM_LBUTTONDOWN, mbLeft, false},   {WM_LBUTTONDBLCLK, mbLeft, true},
    {WM_RBUTTONDOWN, mbRight, false},  {WM_RBUTTONDBLCLK, mbRight, true},
    {WM_MBUTTONDOWN, mbMiddle, false}, {WM_MBUTTONDBLCLK, mbMiddle, true},
};

}  // namespace

Modifiers HeldModifiers() {
  return {.shift = GetKeyState(VK_SHIFT) < 0, .ctrl = GetKeyState(VK_CONTROL) < 0, .alt = GetKeyState(VK_MENU) < 0};
}

TShiftState ShiftStateOf(const Modifiers& held) { return HeldShiftState(held.shift, held.alt, held.ctrl); }

std::optional<platform::Event> KeyDownEvent(WPARAM vk, const Modifiers& held) {
  if (vk == 0 || vk > 0xFF) return std::nullopt;
  platform::Event event;
  event.kind = platform::Event::Kind::KeyDown;
  event.key = static_cast<WORD>(vk);
  event.shift = ShiftStateOf(held);
  return event;
}

std::optional<platform::Event> MouseDownEvent(UINT message, WPARAM wparam, LPARAM lparam, bool alt) {
  for (const ButtonMessage& row : kButtonMessages) {
    if (row.message != message) continue;
    platform::Event event;
    event.kind = platform::Event::Kind::MouseDown;
    event.button = row.button;
    // The position is two signed 16-bit numbers, as GET_X_LPARAM and GET_Y_LPARAM read them.
    event.x = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lparam)));
    event.y = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lparam)));
    event.shift = ShiftStateOf({.shift = (wparam & MK_SHIFT) != 0, .ctrl = (wparam & MK_CONTROL) != 0, .alt = alt});
    if (row.double_click) event.shift << ssDouble;
    return event;
  }
  return std::nullopt;
}

}  // namespace forms::win32
