// A recording of what a canvas was told to do: every attribute setting and every drawing operation,
// the latter with the attributes in force. Tests compare it with the step lists the handlers follow.
#pragma once

#include <string>
#include <vector>

#include "forms/core/ansi_string.h"
#include "forms/core/colors.h"

namespace forms {

struct CanvasStep {
  enum class Kind { PenColor, BrushColor, FontSize, FontColor, Rectangle, TextOut, Draw };

  Kind kind = Kind::PenColor;
  TColor color = 0;  // the value set, for the three colour settings
  int size = 0;      // the value set, for the font size
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Rectangle corners; TextOut and Draw use x1, y1
  AnsiString text;                      // TextOut
  int picture_width = 0, picture_height = 0;  // Draw
  // Attributes in force when an operation ran.
  TColor pen = 0;
  TColor brush = 0;
  int font_size = 0;
  TColor font_color = 0;

  // One readable line, e.g. `TextOut(217, 5, " Enter - GAME ") font 20 clBlack on clBtnFace`.
  std::string ToString() const;
};

class CanvasRecording {
 public:
  void Add(CanvasStep step) { steps_.push_back(std::move(step)); }
  void Clear() { steps_.clear(); }
  const std::vector<CanvasStep>& Steps() const { return steps_; }
  std::vector<std::string> Lines() const;

 private:
  std::vector<CanvasStep> steps_;
};

}  // namespace forms
