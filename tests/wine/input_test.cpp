// Key and mouse messages turned into the layer's events.
#include <gtest/gtest.h>

#include "forms/win32/win32_input.h"

namespace {

using namespace forms;
using win32::Modifiers;

// KeyCase gives the virtual key passed in, the modifiers held, whether an event is expected, and
// the TShiftState it must carry.
struct KeyCase {
  const char* name;
  WPARAM vk;
  Modifiers held;
  bool delivered;
  TShiftState shift;
};

TEST(KeyDownEvent, DeliversTheVirtualKeyWithItsModifiers) {
  // Keys pass through unchanged. Keypad 3 without Num Lock arrives as VK_NEXT and stays VK_NEXT.
  // Only vk 0 yields no event.
  const KeyCase cases[] = {
      {"Z", 'Z', {}, true, {}},
      {"Return", VK_RETURN, {}, true, {}},
      {"Escape", VK_ESCAPE, {}, true, {}},
      {"keypad 1 with Num Lock", VK_NUMPAD1, {}, true, {}},
      {"keypad 3 without Num Lock (Page Down)", VK_NEXT, {}, true, {}},
      {"End", VK_END, {}, true, {}},
      {"shifted X", 'X', {.shift = true}, true, ssShift},
      {"Ctrl+C", 'C', {.ctrl = true}, true, ssCtrl},
      {"Alt+F4", VK_F1 + 3, {.alt = true}, true, ssAlt},
      {"F10", VK_F1 + 9, {}, true, {}},
      {"Shift itself", VK_SHIFT, {.shift = true}, true, ssShift},
      {"all three", 'A', {.shift = true, .ctrl = true, .alt = true}, true, TShiftState(ssShift) | ssCtrl | ssAlt},
      // Tab is delivered with its modifiers; the form decides what a plain Tab does.
      {"Tab", VK_TAB, {}, true, {}},
      {"Ctrl+Tab", VK_TAB, {.ctrl = true}, true, ssCtrl},
      {"no key", 0, {}, false, {}},
  };
  for (const KeyCase& c : cases) {
    // KeyDownEvent returns an optional, and it is empty exactly where `delivered` is false.
    const auto event = win32::KeyDownEvent(c.vk, c.held);
    ASSERT_EQ(event.has_value(), c.delivered) << c.name;
    if (!event) continue;
    EXPECT_EQ(event->kind, platform::Event::Kind::KeyDown) << c.name;
    EXPECT_EQ(event->key, c.vk) << c.name;
    EXPECT_TRUE(event->shift == c.shift) << c.name;
  }
}

// Coordinates are cast to WORD before packing, so -1 becomes 0xFFFF and -20 becomes 0xFFEC.
// MouseDownEvent must read them back as signed values.
LPARAM Position(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// Alt is a separate flag because the MK_ bits in a mouse message's wParam have no Alt bit. For
// undelivered rows, button, shift, x and y are never checked.
struct MouseCase {
  const char* name;
  UINT message;
  WPARAM keys;
  LPARAM position;
  bool alt;
  bool delivered;
  TMouseButton button;
  TShiftState shift;
  int x, y;
};

TEST(MouseDownEvent, EveryPressOfTheThreeButtonsWithDoubleClicksMarked) {
  // Only presses and double clicks of the left, right and middle buttons give events. Button up,
  // motion, caption presses and the X buttons give none.
  const MouseCase cases[] = {
      {"left", WM_LBUTTONDOWN, MK_LBUTTON, Position(190, 390), false, true, mbLeft, {}, 190, 390},
      {"right", WM_RBUTTONDOWN, MK_RBUTTON, Position(0, 0), false, true, mbRight, {}, 0, 0},
      {"middle", WM_MBUTTONDOWN, MK_MBUTTON, Position(616, 265), false, true, mbMiddle, {}, 616, 265},
      {"left double", WM_LBUTTONDBLCLK, MK_LBUTTON, Position(5, 6), false, true, mbLeft, ssDouble, 5, 6},
      {"right double", WM_RBUTTONDBLCLK, MK_RBUTTON, Position(5, 6), false, true, mbRight, ssDouble, 5, 6},
      {"middle double", WM_MBUTTONDBLCLK, MK_MBUTTON, Position(5, 6), false, true, mbMiddle, ssDouble, 5, 6},
      {"with Shift and Ctrl", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT | MK_CONTROL, Position(1, 2), false, true, mbLeft,
       TShiftState(ssShift) | ssCtrl, 1, 2},
      {"with Alt", WM_RBUTTONDOWN, MK_RBUTTON, Position(1, 2), true, true, mbRight, ssAlt, 1, 2},
      // Positions are signed: left of and above the client area they are negative, never 65535.
      {"left of and above", WM_LBUTTONDOWN, MK_LBUTTON, Position(-1, -20), false, true, mbLeft, {}, -1, -20},
      {"left button up", WM_LBUTTONUP, 0, Position(5, 6), false, false, mbLeft, {}, 0, 0},
      {"mouse move", WM_MOUSEMOVE, MK_LBUTTON, Position(5, 6), false, false, mbLeft, {}, 0, 0},
      {"caption bar press", WM_NCLBUTTONDOWN, HTCAPTION, Position(5, 6), false, false, mbLeft, {}, 0, 0},
      {"fourth button", WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), Position(5, 6), false, false, mbLeft, {}, 0, 0},
  };
  for (const MouseCase& c : cases) {
    const auto event = win32::MouseDownEvent(c.message, c.keys, c.position, c.alt);
    ASSERT_EQ(event.has_value(), c.delivered) << c.name;
    if (!event) continue;
    EXPECT_EQ(event->kind, platform::Event::Kind::MouseDown) << c.name;
    EXPECT_EQ(event->button, c.button) << c.name;
    // Double-click messages add ssDouble. MK_SHIFT and MK_CONTROL map to ssShift and ssCtrl, and
    // the alt argument maps to ssAlt.
    EXPECT_TRUE(event->shift == c.shift) << c.name;
    EXPECT_EQ(event->x, c.x) << c.name;
    EXPECT_EQ(event->y, c.y) << c.name;
  }
}

}  // namespace
