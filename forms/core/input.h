// Keyboard and mouse input as the form layer delivers it to handlers: Windows virtual-key codes,
// the modifier set and the mouse button.
#pragma once

#include <cstdint>

namespace forms {

using WORD = uint16_t;

// Virtual-key codes the programs and the backends' key tables use. Letters and top-row digits are
// their upper-case ASCII codes ('A'..'Z', '0'..'9').
enum : WORD {
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_CLEAR = 0x0C,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_SNAPSHOT = 0x2C,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_LWIN = 0x5B,
  VK_RWIN = 0x5C,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,
  VK_NUMPAD1 = 0x61,
  VK_NUMPAD2 = 0x62,
  VK_NUMPAD3 = 0x63,
  VK_NUMPAD4 = 0x64,
  VK_NUMPAD5 = 0x65,
  VK_NUMPAD6 = 0x66,
  VK_NUMPAD7 = 0x67,
  VK_NUMPAD8 = 0x68,
  VK_NUMPAD9 = 0x69,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F11 = 0x7A,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_OEM_1 = 0xBA,       // ;:
  VK_OEM_PLUS = 0xBB,    // =+
  VK_OEM_COMMA = 0xBC,   // ,<
  VK_OEM_MINUS = 0xBD,   // -_
  VK_OEM_PERIOD = 0xBE,  // .>
  VK_OEM_2 = 0xBF,       // /?
  VK_OEM_3 = 0xC0,       // `~
  VK_OEM_4 = 0xDB,       // [{
  VK_OEM_5 = 0xDC,       // backslash |
  VK_OEM_6 = 0xDD,       // ]}
  VK_OEM_7 = 0xDE,       // '"
  VK_OEM_102 = 0xE2,     // the extra key beside left Shift
};

// The modifier set of a key or mouse event. ssDouble marks the second press of a double click.
class TShiftState {
 public:
  enum Flag : uint8_t { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssDouble = 8 };

  constexpr TShiftState() = default;
  constexpr TShiftState(Flag flag) : bits_(flag) {}
  constexpr bool Contains(Flag flag) const { return (bits_ & flag) != 0; }
  constexpr TShiftState operator|(TShiftState other) const { return TShiftState(bits_ | other.bits_); }
  constexpr TShiftState& operator<<(Flag flag) { bits_ |= flag; return *this; }
  constexpr bool operator==(const TShiftState&) const = default;
  constexpr bool Empty() const { return bits_ == 0; }

 private:
  constexpr explicit TShiftState(unsigned bits) : bits_(static_cast<uint8_t>(bits)) {}
  uint8_t bits_ = 0;
};

inline constexpr TShiftState::Flag ssShift = TShiftState::ssShift;
inline constexpr TShiftState::Flag ssAlt = TShiftState::ssAlt;
inline constexpr TShiftState::Flag ssCtrl = TShiftState::ssCtrl;
inline constexpr TShiftState::Flag ssDouble = TShiftState::ssDouble;

// The modifier set of the keys held, however the platform reports them.
constexpr TShiftState HeldShiftState(bool shift, bool alt, bool ctrl) {
  TShiftState state;
  if (shift) state << ssShift;
  if (alt) state << ssAlt;
  if (ctrl) state << ssCtrl;
  return state;
}

// Whether the press counted `clicks` in its click series (1 for a lone press) is a double click. Windows
// reports every second press of a series as a double click; the third starts a new series.
constexpr bool IsDoubleClick(int clicks) { return clicks >= 2 && clicks % 2 == 0; }

enum TMouseButton { mbLeft, mbRight, mbMiddle };

}  // namespace forms
