// The SDL backend's key table: what virtual-key code each key gives, by layout, Num Lock and modifiers.
#include <gtest/gtest.h>

#include "forms/sdl/sdl_keys.h"

namespace {

using namespace forms;

struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode sym;
  Uint16 mod;
  std::optional<WORD> vk;
};

TEST(SdlKeys, VirtualKeyCodes) {
  const KeyCase cases[] = {
      // Letters give the upper-case code whatever Shift and Caps Lock.
      {"z", SDL_SCANCODE_Z, SDLK_z, KMOD_NONE, WORD{'Z'}},
      {"Shift+z", SDL_SCANCODE_Z, SDLK_z, KMOD_LSHIFT, WORD{'Z'}},
      {"Caps Lock x", SDL_SCANCODE_X, SDLK_x, KMOD_CAPS, WORD{'X'}},
      {"c", SDL_SCANCODE_C, SDLK_c, KMOD_NONE, WORD{'C'}},
      // A Russian layout: the Z X C keys give Cyrillic syms; the key's place decides.
      {"ru я", SDL_SCANCODE_Z, 0x44F, KMOD_NONE, WORD{'Z'}},
      {"ru ч", SDL_SCANCODE_X, 0x447, KMOD_NONE, WORD{'X'}},
      {"ru с", SDL_SCANCODE_C, 0x441, KMOD_NONE, WORD{'C'}},
      // A layout with Latin letters elsewhere (AZERTY): the layout's letter counts.
      {"azerty w on the z key", SDL_SCANCODE_Z, SDLK_w, KMOD_NONE, WORD{'W'}},
      // The keypad digits: their own codes with Num Lock on, navigation codes with it off.
      {"keypad 1, Num Lock on", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NUM, VK_NUMPAD1},
      {"keypad 2, Num Lock on", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM, VK_NUMPAD2},
      {"keypad 3, Num Lock on", SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NUM, VK_NUMPAD3},
      {"keypad 1, Num Lock off", SDL_SCANCODE_KP_1, SDLK_KP_1, KMOD_NONE, VK_END},
      {"keypad 2, Num Lock off", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, VK_DOWN},
      {"keypad 3, Num Lock off", SDL_SCANCODE_KP_3, SDLK_KP_3, KMOD_NONE, VK_NEXT},
      {"End", SDL_SCANCODE_END, SDLK_END, KMOD_NUM, VK_END},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, VK_DOWN},
      {"Page Down", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, KMOD_NONE, VK_NEXT},
      // Top-row digits are not the keypad's.
      {"top-row 1", SDL_SCANCODE_1, SDLK_1, KMOD_NONE, WORD{'1'}},
      {"top-row 3 on AZERTY", SDL_SCANCODE_3, '"', KMOD_NONE, WORD{'3'}},
      {"top-row 0", SDL_SCANCODE_0, SDLK_0, KMOD_NONE, WORD{'0'}},
      // Enter, both of them, and Escape.
      {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, VK_RETURN},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NUM, VK_RETURN},
      {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, VK_ESCAPE},
      {"Shift+Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_RSHIFT, VK_ESCAPE},
      // Tab has its code with or without modifiers; the form decides what a plain Tab does.
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, VK_TAB},
      {"Ctrl+Tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LCTRL, VK_TAB},
      {"F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE, WORD{VK_F1 + 4}},
      {"a key without a code", SDL_SCANCODE_AUDIOPLAY, SDLK_AUDIOPLAY, KMOD_NONE, std::nullopt},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(sdl::VirtualKey(c.scancode, c.sym, c.mod), c.vk) << c.name;
}

TEST(SdlKeys, ModifierSet) {
  EXPECT_EQ(sdl::ShiftState(KMOD_NONE), TShiftState());
  EXPECT_EQ(sdl::ShiftState(KMOD_LSHIFT | KMOD_NUM | KMOD_CAPS), TShiftState(ssShift));
  EXPECT_EQ(sdl::ShiftState(KMOD_RCTRL | KMOD_LALT), TShiftState(ssCtrl) | TShiftState(ssAlt));
}

}  // namespace
