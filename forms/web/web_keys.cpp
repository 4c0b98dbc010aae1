#include "forms/web/web_keys.h"

namespace forms::web {
namespace {

struct KeyRow {
  std::string_view code;
  WORD vk;
};

// Keys whose code depends neither on the layout nor on Num Lock, by their place (the event's `code`).
constexpr KeyRow kKeys[] = {
    {"Enter", VK_RETURN},
    {"NumpadEnter", VK_RETURN},  // both Enter keys give 13
    {"Escape", VK_ESCAPE},
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Space", VK_SPACE},
    {"Minus", VK_OEM_MINUS},
    {"Equal", VK_OEM_PLUS},
    {"BracketLeft", VK_OEM_4},
    {"BracketRight", VK_OEM_6},
    {"Backslash", VK_OEM_5},
    {"Semicolon", VK_OEM_1},
    {"Quote", VK_OEM_7},
    {"Backquote", VK_OEM_3},
    {"Comma", VK_OEM_COMMA},
    {"Period", VK_OEM_PERIOD},
    {"Slash", VK_OEM_2},
    {"IntlBackslash", VK_OEM_102},
    {"CapsLock", VK_CAPITAL},
    {"PrintScreen", VK_SNAPSHOT},
    {"ScrollLock", VK_SCROLL},
    {"Pause", VK_PAUSE},
    {"Insert", VK_INSERT},
    {"Home", VK_HOME},
    {"PageUp", VK_PRIOR},
    {"Delete", VK_DELETE},
    {"End", VK_END},
    {"PageDown", VK_NEXT},
    {"ArrowRight", VK_RIGHT},
    {"ArrowLeft", VK_LEFT},
    {"ArrowDown", VK_DOWN},
    {"ArrowUp", VK_UP},
    {"NumLock", VK_NUMLOCK},
    {"NumpadDivide", VK_DIVIDE},
    {"NumpadMultiply", VK_MULTIPLY},
    {"NumpadSubtract", VK_SUBTRACT},
    {"NumpadAdd", VK_ADD},
    {"ControlLeft", VK_CONTROL},
    {"ControlRight", VK_CONTROL},
    {"ShiftLeft", VK_SHIFT},
    {"ShiftRight", VK_SHIFT},
    {"AltLeft", VK_MENU},
    {"AltRight", VK_MENU},
    {"MetaLeft", VK_LWIN},
    {"MetaRight", VK_RWIN},
    {"ContextMenu", VK_APPS},
};

struct KeypadRow {
  std::string_view code;
  WORD with_num_lock;
  WORD without_num_lock;
};

// The keypad's digits and point: their own codes while Num Lock is on, the codes of the navigation
// keys printed on them while it is off.
constexpr KeypadRow kKeypad[] = {
    {"Numpad0", VK_NUMPAD0, VK_INSERT},   {"Numpad1", VK_NUMPAD1, VK_END},     {"Numpad2", VK_NUMPAD2, VK_DOWN},
    {"Numpad3", VK_NUMPAD3, VK_NEXT},     {"Numpad4", VK_NUMPAD4, VK_LEFT},    {"Numpad5", VK_NUMPAD5, VK_CLEAR},
    {"Numpad6", VK_NUMPAD6, VK_RIGHT},    {"Numpad7", VK_NUMPAD7, VK_HOME},    {"Numpad8", VK_NUMPAD8, VK_UP},
    {"Numpad9", VK_NUMPAD9, VK_PRIOR},    {"NumpadDecimal", VK_DECIMAL, VK_DELETE},
};

bool IsLatinLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The last character of a code made of `prefix` and one character from `low` to `high`, else 0.
char Suffix(std::string_view code, std::string_view prefix, char low, char high) {
  if (code.size() != prefix.size() + 1 || !code.starts_with(prefix)) return 0;
  const char c = code.back();
  return c >= low && c <= high ? c : 0;
}

}  // namespace

std::optional<WORD> VirtualKey(std::string_view code, std::string_view key) {
  // Letters give the upper-case letter whatever Shift and Caps Lock. The layout's own Latin letter
  // counts where it has one; a layout without Latin letters (Russian) gives the letter of the key's
  // place on a US keyboard, as Windows does.
  if (const char letter = Suffix(code, "Key", 'A', 'Z'); letter != 0) {
    if (key.size() == 1 && IsLatinLetter(key[0])) return static_cast<WORD>(key[0] & ~0x20);
    return static_cast<WORD>(letter);
  }
  // The top-row digits give '1'..'9', '0' by place, whatever the layout prints on them.
  if (const char digit = Suffix(code, "Digit", '0', '9'); digit != 0) return static_cast<WORD>(digit);
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (char c : code.substr(1)) n = (c >= '0' && c <= '9' && n >= 0) ? n * 10 + (c - '0') : -1;
    if (n >= 1 && n <= 12 && code[1] != '0') return static_cast<WORD>(VK_F1 + n - 1);
  }
  for (const KeypadRow& row : kKeypad) {
    // Num Lock on: the key gives its digit (or the decimal separator, one character); off: a key name.
    if (row.code == code) return key.size() == 1 ? row.with_num_lock : row.without_num_lock;
  }
  for (const KeyRow& row : kKeys) {
    if (row.code == code) return row.vk;
  }
  return std::nullopt;
}

}  // namespace forms::web
