// Game controllers ("pads") as the layer sees them: a button pressed on the pad that plays one side of the
// screen. A backend reports its system's pads as they come and go to a PadSides, which gives each its side,
// and hands on the presses of the pads that have one as platform events. What a button does is the
// program's: its form's pad table (TForm::PadButtons) turns a side and a button into one of the keys or
// presses its handlers already take.
#pragma once

#include <cstdint>
#include <optional>

#include "forms/core/input.h"

namespace forms {

// The side of the screen a pad plays.
enum class PadSide : uint8_t { Left, Right };

// The buttons the games use, named by their place on a pad of the standard layout (an Xbox pad's X, A, B
// are west, south, east; a PlayStation pad's square, cross, circle).
enum class PadButton : uint8_t { Start, West, South, East, North, DpadLeft, DpadDown, DpadRight, DpadUp };

// What a pad's button stands for in a program.
struct PadAction {
  enum class Kind : uint8_t { None, Key, Press };
  Kind kind = Kind::None;
  WORD key = 0;    // Key: the virtual-key code, sent without modifiers
  int x = 0, y = 0;  // Press: a left-button press at this pixel of the program's 96-dpi client area

  static constexpr PadAction Nothing() { return {}; }
  static constexpr PadAction KeyDown(WORD code) { return {Kind::Key, code, 0, 0}; }
  static constexpr PadAction PressAt(int px, int py) { return {Kind::Press, 0, px, py}; }
};

// A program's pad table: the action of `button` on the pad of `side`, in the program's state of the moment.
using TPadTable = PadAction (*)(PadSide side, PadButton button);

// The sides of the connected pads. The first pad connected plays left, the second right, a third none; a
// pad that leaves frees its side for the next one to connect (a pad already connected without a side does
// not take it). Pads are told apart by the backend's number for them.
class PadSides {
 public:
  // The side the pad now plays: its own if it has one, else the first free one; none when both are taken.
  std::optional<PadSide> Connect(int64_t pad);
  // The pad leaves; its side, if it had one, is free again.
  void Disconnect(int64_t pad);
  std::optional<PadSide> SideOf(int64_t pad) const;
  // Whether any pad holds a side.
  bool Any() const { return holders_[0].has_value() || holders_[1].has_value(); }

 private:
  std::optional<int64_t> holders_[2];  // left, right
};

}  // namespace forms
