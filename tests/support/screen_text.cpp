/*
 * Texts expected on a screen are drawn by a fresh canvas into a frame of their own and compared
 * with the screen over their cell only.
 */
#include "tests/support/screen_text.h"

#include "forms/core/canvas.h"

namespace testing_support {

forms::Rect TextBox(int x, int y, int size, const forms::AnsiString& text) {
  // This canvas has no scale and no target, so the box is in logical pixels; ShowsText maps it
  // through the scale.
  forms::TCanvas measure;
  measure.Font->Size = size;
  return {x, y, x + measure.TextWidth(text), y + measure.TextHeight(text)};
}

void DrawText(forms::Frame& frame, int x, int y, int size, forms::TColor colour, forms::TColor brush,
              const forms::AnsiString& text, const forms::Scale& scale) {
  forms::TCanvas canvas;
  canvas.SetScale(scale);
  canvas.SetTarget(&frame);
  canvas.SetClip(forms::Region(frame.Bounds()));
  canvas.Font->Size = size;
  canvas.Font->Color = colour;
  canvas.Brush->Color = brush;
  canvas.TextOut(x, y, text);
}

bool ShowsText(const forms::Frame& screen, int x, int y, int size, forms::TColor colour, forms::TColor brush,
               const forms::AnsiString& text, const forms::Scale& scale) {
  const forms::Rect box = scale.Area(TextBox(x, y, size, text));
  if (box.Right > screen.Width() || box.Bottom > screen.Height() || box.Left < 0 || box.Top < 0) return false;
  // The frame reaches from the origin to the box's far corner so that the text lands on the same
  // device pixels as on the screen; ink drawn outside the box is never compared.
  forms::Frame expected(box.Right, box.Bottom, 0);
  DrawText(expected, x, y, size, colour, brush, text, scale);
  for (int py = box.Top; py < box.Bottom; ++py) {
    for (int px = box.Left; px < box.Right; ++px) {
      if (screen.At(px, py) != expected.At(px, py)) return false;
    }
  }
  return true;
}

}  // namespace testing_support
