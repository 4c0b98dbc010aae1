/*
 * Turns recorded canvas steps into readable text for tests: ToString chooses a format by the
 * step's kind, and Lines maps each recorded step through it, in recording order.
 */
#include "forms/core/canvas_recording.h"

namespace forms {

// Settings show only the value set. Operations also show the attributes in force, and Draw shows
// the picture's size, e.g. "Draw(3, 4, 0x0)" when drawn with no picture.
std::string CanvasStep::ToString() const {
  const auto num = [](int v) { return std::to_string(v); };
  switch (kind) {
    case Kind::PenColor:
      return "Pen.Color := " + ColorName(color);
    case Kind::BrushColor:
      return "Brush.Color := " + ColorName(color);
    case Kind::FontSize:
      return "Font.Size := " + num(size);
    case Kind::FontColor:
      return "Font.Color := " + ColorName(color);
    case Kind::Rectangle:
      return "Rectangle(" + num(x1) + ", " + num(y1) + ", " + num(x2) + ", " + num(y2) + ") pen " +
             ColorName(pen) + " brush " + ColorName(brush);
    case Kind::TextOut:
      return "TextOut(" + num(x1) + ", " + num(y1) + ", \"" + AnsiToUtf8(text) + "\") font " +
             num(font_size) + " " + ColorName(font_color) + " on " + ColorName(brush);
    case Kind::Draw:
      return "Draw(" + num(x1) + ", " + num(y1) + ", " + num(picture_width) + "x" + num(picture_height) + ")";
  }
  // Reached only for a kind value outside the enumerators, since every listed kind returns.
  return "?";
}

std::vector<std::string> CanvasRecording::Lines() const {
  std::vector<std::string> lines;
  // Each step gives exactly one line.
  lines.reserve(steps_.size());
  for (const CanvasStep& step : steps_) lines.push_back(step.ToString());
  return lines;
}

}  // namespace forms
