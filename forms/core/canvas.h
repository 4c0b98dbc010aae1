// The window's drawing surface: a pen, a brush and a font, and three operations that draw into the
// client area's frame in memory.
//
// Outside a repaint, drawing is clipped to the client area; during a repaint, to the part being
// repainted. The canvas also tells which pixels its operations gave a new value (frame_changes.h), so
// that the backend shows only those: a fill in a pixel's own colour, or a text drawn again over the same
// text, changes nothing.
//
// The operations take the program's 96-dpi coordinates; the frame, the clip and the damage are device
// pixels, and the canvas maps one to the other by the window's scale (scale.h):
// - a rectangle covers its mapped edges, its outline LineWidth() pixels wide inside them;
// - a text keeps its 96-dpi layout: its cell is the 96-dpi cell with mapped edges, each glyph starts where
//   it starts at 96 dpi, mapped, and the glyphs are rendered from the outline at the scaled em height;
// - a picture fills its mapped rectangle, resampled (resample.h).
// At 96 dpi every operation draws exactly what it draws without a scale.
#pragma once

#include <cstdint>

#include "forms/core/ansi_string.h"
#include "forms/core/canvas_recording.h"
#include "forms/core/frame.h"
#include "forms/core/frame_changes.h"
#include "forms/core/graphics.h"
#include "forms/core/region.h"
#include "forms/core/scale.h"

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

  // The width and height of a text's cell in the current font, in 96-dpi pixels.
  int TextWidth(const AnsiString& Text);
  int TextHeight(const AnsiString& Text);

  // --- The layer's side: where the canvas draws. ---
  void SetTarget(Frame* frame) { frame_ = frame; }
  // How the program's coordinates map to the frame's pixels.
  void SetScale(const Scale& scale) { scale_ = scale; }
  const Scale& DeviceScale() const { return scale_; }
  // The device pixel the program's (0, 0) lies at: the corner of the frame, but for a client area
  // centred on a whole screen (full_screen.h). Every mapped edge moves by it.
  void SetOrigin(int x, int y) { origin_x_ = x, origin_y_ = y; }
  // Drawing is clipped to this region (and always to the frame).
  void SetClip(const Region& clip) { clip_ = clip; }
  const Region& Clip() const { return clip_; }
  // The pixels that hold a new value since the last call; the backend shows those.
  Region TakeDamage();
  // Off, every operation counts the whole area it draws as changed, without looking at the pixels: for a
  // repaint, whose whole area is shown anyway. On when the canvas is made.
  void TrackChanges(bool on) { tracking_ = on; }
  // Steps are recorded while a recording is attached (tests).
  void AttachRecording(CanvasRecording* recording) { recording_ = recording; }
  void SetFontEngine(FontEngine* engine) { fonts_ = engine; }

  // Called by the attribute objects when a program sets a value (a colour or a size, by kind).
  void NoteSetting(CanvasStep::Kind kind, int32_t value);

 private:
  void FillClipped(int64_t left, int64_t top, int64_t right, int64_t bottom, Pixel pixel);
  // Writes `pixel` (or the `source` pixels) into x0..x1-1 of row y, noting the pixels that change.
  void FillRow(int y, int x0, int x1, Pixel pixel);
  void CopyRow(int y, int x0, int x1, const Pixel* source);
  void AddDamage(int64_t left, int64_t top, int64_t right, int64_t bottom);
  CanvasStep OperationStep(CanvasStep::Kind kind) const;
  // The device edge of the program's coordinate v, across and down.
  int64_t EdgeX(int64_t v) const { return scale_.Edge(v) + origin_x_; }
  int64_t EdgeY(int64_t v) const { return scale_.Edge(v) + origin_y_; }
  FontEngine& Fonts();

  TPen pen_;
  TBrush brush_;
  TFont font_;
  Frame* frame_ = nullptr;
  Scale scale_;
  int origin_x_ = 0;
  int origin_y_ = 0;
  Region clip_;
  Rect damage_;  // what was drawn while not tracking
  bool tracking_ = true;
  FrameChanges changes_;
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
