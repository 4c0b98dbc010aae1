// The canvas's three attribute objects. The programs set only colours and the font size; width,
// styles, mode, face and character set stay as they are created (one pixel, solid, copy, "Tahoma").
#pragma once


#include "forms/core/canvas_recording.h"
#include "forms/core/colors.h"

namespace forms {

class TCanvas;

// A value that a canvas attribute object holds. Assigning to it is a recorded canvas setting; the
// value stays in force until it is assigned again (nothing resets it between handlers).
template <class T>
class CanvasAttribute {
 public:
  CanvasAttribute(TCanvas* canvas, CanvasStep::Kind kind, T initial)
      : canvas_(canvas), kind_(kind), value_(initial) {}
  CanvasAttribute(const CanvasAttribute&) = delete;

  CanvasAttribute& operator=(T value);
  CanvasAttribute& operator=(const CanvasAttribute& other) { return *this = other.value_; }
  operator T() const { return value_; }

  // Sets the value without recording a step: used when the canvas takes its window's settings.
  void Initialize(T value) { value_ = value; }

 private:
  TCanvas* canvas_;
  CanvasStep::Kind kind_;
  T value_;
};

class TPen {
 public:
  explicit TPen(TCanvas* canvas) : Color(canvas, CanvasStep::Kind::PenColor, clBlack) {}
  CanvasAttribute<TColor> Color;
  static constexpr int Width = 1;  // solid, copy mode
};

class TBrush {
 public:
  explicit TBrush(TCanvas* canvas) : Color(canvas, CanvasStep::Kind::BrushColor, clBtnFace) {}
  CanvasAttribute<TColor> Color;  // always a solid brush
};

class TFont {
 public:
  explicit TFont(TCanvas* canvas)
      : Size(canvas, CanvasStep::Kind::FontSize, 8), Color(canvas, CanvasStep::Kind::FontColor, clWindowText) {}
  CanvasAttribute<int> Size;  // points
  CanvasAttribute<TColor> Color;

  // The character (em) height in pixels at 96 pixels per inch: Size × 96 ÷ 72 to the nearest pixel. On
  // a denser screen the canvas scales it with everything else (scale.h).
  int EmPixels() const;
};

// A font as a window definition stores it: height in pixels (negative: the em height) and colour. The
// face is always "Tahoma" (or what stands in for it), regular, default character set.
struct TFontDefinition {
  int Height = -11;
  TColor Color = clWindowText;
  // The size in points that a height gives at 96 pixels per inch.
  int Size() const;
};

}  // namespace forms
