// The web backend's key table: what virtual-key code each key event gives, by the key's place (code),
// what the layout and Num Lock make of it (key), and the modifiers.
#include <gtest/gtest.h>

#include "forms/web/web_keys.h"

namespace {

using namespace forms;

struct KeyCase {
  const char* name;
  const char* code;
  const char* key;
  std::optional<WORD> vk;
};

TEST(WebKeys, VirtualKeyCodes) {
  const KeyCase cases[] = {
      // Letters give the upper-case code whatever Shift and Caps Lock.
      {"z", "KeyZ", "z", WORD{'Z'}},
      {"Shift+z", "KeyZ", "Z", WORD{'Z'}},
      {"c", "KeyC", "c", WORD{'C'}},
      // A Russian layout: the Z X C keys give Cyrillic letters; the key's place decides.
      {"ru я", "KeyZ", "я", WORD{'Z'}},
      {"ru ч", "KeyX", "ч", WORD{'X'}},
      {"ru С", "KeyC", "С", WORD{'C'}},
      // A layout with Latin letters elsewhere (AZERTY): the layout's letter counts.
      {"azerty w on the z key", "KeyZ", "w", WORD{'W'}},
      // A dead key or a layout's symbol on a letter key: its place.
      {"dead key on x", "KeyX", "Dead", WORD{'X'}},
      // The keypad digits: their own codes with Num Lock on, navigation codes with it off.
      {"keypad 1, Num Lock on", "Numpad1", "1", VK_NUMPAD1},
      {"keypad 2, Num Lock on", "Numpad2", "2", VK_NUMPAD2},
      {"keypad 3, Num Lock on", "Numpad3", "3", VK_NUMPAD3},
      {"keypad 1, Num Lock off", "Numpad1", "End", VK_END},
      {"keypad 2, Num Lock off", "Numpad2", "ArrowDown", VK_DOWN},
      {"keypad 3, Num Lock off", "Numpad3", "PageDown", VK_NEXT},
      {"keypad point, German layout", "NumpadDecimal", ",", VK_DECIMAL},
      {"End", "End", "End", VK_END},
      {"Down", "ArrowDown", "ArrowDown", VK_DOWN},
      {"Page Down", "PageDown", "PageDown", VK_NEXT},
      // Top-row digits are not the keypad's, whatever the layout prints on them.
      {"top-row 1", "Digit1", "1", WORD{'1'}},
      {"top-row 3 on AZERTY", "Digit3", "\"", WORD{'3'}},
      {"top-row 0", "Digit0", "0", WORD{'0'}},
      // Enter, both of them, and Escape.
      {"Enter", "Enter", "Enter", VK_RETURN},
      {"keypad Enter", "NumpadEnter", "Enter", VK_RETURN},
      {"Escape", "Escape", "Escape", VK_ESCAPE},
      // Tab has its code; the form decides what a plain Tab does.
      {"Tab", "Tab", "Tab", VK_TAB},
      {"F5", "F5", "F5", WORD{VK_F1 + 4}},
      {"F12", "F12", "F12", WORD{VK_F1 + 11}},
      // Codes without a virtual key.
      {"F13", "F13", "F13", std::nullopt},
      {"F0", "F0", "F0", std::nullopt},
      {"a media key", "MediaPlayPause", "MediaPlayPause", std::nullopt},
      {"an unidentified key", "", "Unidentified", std::nullopt},
      {"Key without a letter", "Key", "k", std::nullopt},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(web::VirtualKey(c.code, c.key), c.vk) << c.name;
}

}  // namespace
