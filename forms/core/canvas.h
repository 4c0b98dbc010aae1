// The window's drawing surface: a pen, a brush and a font, and three operations that draw into the
// client area's frame in memory.
//
// Outside a repaint, drawing is clipped to the client area; during a repaint, to the part being
// repainted. Every operation also reports the area it touched, so that the backend shows only that.
#pragma once

#include <cstdint>

#include "forms/core/ansi_string.h"
#include "forms/core/canvas_recording.h"
#include "forms/core/frame.h"
#include "forms/core/graphics.h"
#include "forms/core/region.h"

namespace forms {

class TBitmap;
class FontEngine;

class TCanvas {
 public:
  TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen* const Pen = &pen_;
  TBrush* const Brush = &brush_;
  TFont* const Font = &font_;

  // Outline (X1..X2-1, Y1..Y2-1) in the pen colour, inside in the brush colour. The right and bottom
  // edges are excluded, as the Windows call draws it.
  void Rectangle(int X1, int Y1, int X2, int Y2);
  // Text on one line with its cell's top-left corner at (X, Y). The cell, as wide as the text's
  // advance and as tall as the font's line height, is filled with the brush colour first; the glyphs
  // are then blended on in the font colour. An empty text draws nothing.
  void TextOut(int X, int Y, const AnsiString& Text);
  // A picture at its own size with its top-left corner at (X, Y); an empty picture draws nothing.
  void Draw(int X, int Y, const TBitmap* Graphic);

  // The width and height of a text's cell in the current font.
  int TextWidth(const AnsiString& Text);
  int TextHeight(const AnsiString& Text);

  // --- The layer's side: where the canvas draws. ---
  void SetTarget(Frame* frame) { frame_ = frame; }
  // Drawing is clipped to this region (and always to the frame).
  void SetClip(const Region& clip) { clip_ = clip; }
  const Region& Clip() const { return clip_; }
  // The bounding box of everything drawn since the last call; the backend shows that part.
  Rect TakeDamage();
  // Steps are recorded while a recording is attached (tests).
  void AttachRecording(CanvasRecording* recording) { recording_ = recording; }
  void SetFontEngine(FontEngine* engine) { fonts_ = engine; }

  // Called by the attribute objects when a program sets a value (a colour or a size, by kind).
  void NoteSetting(CanvasStep::Kind kind, int32_t value);

 private:
  void FillClipped(int64_t left, int64_t top, int64_t right, int64_t bottom, Pixel pixel);
  void AddDamage(int64_t left, int64_t top, int64_t right, int64_t bottom);
  CanvasStep OperationStep(CanvasStep::Kind kind) const;
  FontEngine& Fonts();

  TPen pen_;
  TBrush brush_;
  TFont font_;
  Frame* frame_ = nullptr;
  Region clip_;
  Rect damage_;
  CanvasRecording* recording_ = nullptr;
  FontEngine* fonts_ = nullptr;
};

template <class T>
CanvasAttribute<T>& CanvasAttribute<T>::operator=(T value) {
  value_ = value;
  canvas_->NoteSetting(kind_, static_cast<int32_t>(value));
  return *this;
}

}  // namespace forms
