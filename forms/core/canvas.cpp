#include "forms/core/canvas.h"

#include <algorithm>
#include <limits>

#include "forms/core/bitmap.h"
#include "forms/core/font_engine.h"

namespace forms {

int TFont::EmPixels() const {
  // Size × 96 ÷ 72, rounded half away from zero like the platform's MulDiv.
  const int64_t size = static_cast<int>(Size);
  const int64_t scaled = size * 96;
  const int64_t em = scaled >= 0 ? (scaled + 36) / 72 : -((-scaled + 36) / 72);
  return static_cast<int>(std::clamp<int64_t>(em < 0 ? -em : em, 1, 4096));
}

int TFontDefinition::Size() const {
  const int pixels = Height < 0 ? -Height : Height;
  return (pixels * 72 + 48) / 96;
}

TCanvas::TCanvas() : pen_(this), brush_(this), font_(this) {}

void TCanvas::NoteSetting(CanvasStep::Kind kind, int32_t value) {
  if (recording_ == nullptr) return;
  CanvasStep step;
  step.kind = kind;
  if (kind == CanvasStep::Kind::FontSize) {
    step.size = value;
  } else {
    step.color = value;
  }
  recording_->Add(std::move(step));
}

CanvasStep TCanvas::OperationStep(CanvasStep::Kind kind) const {
  CanvasStep step;
  step.kind = kind;
  step.pen = pen_.Color;
  step.brush = brush_.Color;
  step.font_size = font_.Size;
  step.font_color = font_.Color;
  return step;
}

FontEngine& TCanvas::Fonts() {
  if (fonts_ == nullptr) fonts_ = &DefaultFontEngine();
  return *fonts_;
}

Rect TCanvas::TakeDamage() {
  const Rect damage = damage_;
  damage_ = {};
  return damage;
}

namespace {

int ClampToInt(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

Pixel Blend(Pixel under, Pixel over, unsigned alpha) {
  const auto channel = [&](int shift) {
    const unsigned a = (under >> shift) & 0xFF;
    const unsigned b = (over >> shift) & 0xFF;
    return ((a * (255 - alpha) + b * alpha + 127) / 255) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

}  // namespace

void TCanvas::AddDamage(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (frame_ == nullptr) return;
  const Rect r = Intersect({ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)},
                           frame_->Bounds());
  if (r.Empty()) return;
  damage_ = Union(damage_, r);
}

void TCanvas::FillClipped(int64_t left, int64_t top, int64_t right, int64_t bottom, Pixel pixel) {
  if (frame_ == nullptr || left >= right || top >= bottom) return;
  const Rect area{ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)};
  for (const Rect& clip : clip_.Rects()) frame_->Fill(Intersect(area, clip), pixel);
  AddDamage(left, top, right, bottom);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (recording_ != nullptr) {
    CanvasStep step = OperationStep(CanvasStep::Kind::Rectangle);
    step.x1 = X1, step.y1 = Y1, step.x2 = X2, step.y2 = Y2;
    recording_->Add(std::move(step));
  }
  // The platform orders the corners before drawing.
  const int64_t left = std::min(X1, X2), right = std::max(X1, X2);
  const int64_t top = std::min(Y1, Y2), bottom = std::max(Y1, Y2);
  if (left == right || top == bottom) return;
  const Pixel pen = ColorToPixel(pen_.Color);
  FillClipped(left + 1, top + 1, right - 1, bottom - 1, ColorToPixel(brush_.Color));
  FillClipped(left, top, right, top + 1, pen);
  FillClipped(left, bottom - 1, right, bottom, pen);
  FillClipped(left, top, left + 1, bottom, pen);
  FillClipped(right - 1, top, right, bottom, pen);
}

int TCanvas::TextWidth(const AnsiString& Text) {
  FontEngine& fonts = Fonts();
  const int em = font_.EmPixels();
  int64_t width = 0;
  for (const char c : Text) width += fonts.Glyph(em, Cp1251ToUnicode(static_cast<unsigned char>(c))).advance;
  return ClampToInt(width);
}

int TCanvas::TextHeight(const AnsiString&) { return Fonts().Metrics(font_.EmPixels()).LineHeight(); }

void TCanvas::TextOut(int X, int Y, const AnsiString& Text) {
  if (recording_ != nullptr) {
    CanvasStep step = OperationStep(CanvasStep::Kind::TextOut);
    step.x1 = X, step.y1 = Y;
    step.text = Text;
    recording_->Add(std::move(step));
  }
  if (Text.empty() || frame_ == nullptr) return;

  FontEngine& fonts = Fonts();
  const int em = font_.EmPixels();
  const FontMetrics metrics = fonts.Metrics(em);
  const int64_t width = TextWidth(Text);
  FillClipped(X, Y, int64_t{X} + width, int64_t{Y} + metrics.LineHeight(), ColorToPixel(brush_.Color));

  // Glyphs are blended onto what lies beneath them, which inside the cell is the brush colour.
  const Pixel ink = ColorToPixel(font_.Color);
  const int64_t baseline = int64_t{Y} + metrics.ascent;
  int64_t pen_x = X;
  for (const char c : Text) {
    const GlyphImage& glyph = fonts.Glyph(em, Cp1251ToUnicode(static_cast<unsigned char>(c)));
    if (glyph.width > 0 && glyph.height > 0) {
      const int64_t gx = pen_x + glyph.left;
      const int64_t gy = baseline - glyph.top;
      const Rect box{ClampToInt(gx), ClampToInt(gy), ClampToInt(gx + glyph.width), ClampToInt(gy + glyph.height)};
      for (const Rect& clip : clip_.Rects()) {
        const Rect r = Intersect(Intersect(box, clip), frame_->Bounds());
        for (int y = r.Top; y < r.Bottom; ++y) {
          const uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(y - gy) * glyph.width;
          Pixel* row = frame_->Row(y);
          for (int x = r.Left; x < r.Right; ++x) {
            const unsigned alpha = coverage[x - gx];
            if (alpha != 0) row[x] = alpha == 255 ? ink : Blend(row[x], ink, alpha);
          }
        }
      }
      AddDamage(gx, gy, gx + glyph.width, gy + glyph.height);
    }
    pen_x += glyph.advance;
  }
}

void TCanvas::Draw(int X, int Y, const TBitmap* Graphic) {
  const DecodedImage* image = Graphic != nullptr ? &Graphic->Image() : nullptr;
  if (recording_ != nullptr) {
    CanvasStep step = OperationStep(CanvasStep::Kind::Draw);
    step.x1 = X, step.y1 = Y;
    step.picture_width = image != nullptr ? image->width : 0;
    step.picture_height = image != nullptr ? image->height : 0;
    recording_->Add(std::move(step));
  }
  if (image == nullptr || image->Empty() || frame_ == nullptr) return;
  const int64_t right = int64_t{X} + image->width, bottom = int64_t{Y} + image->height;
  const Rect box{X, Y, ClampToInt(right), ClampToInt(bottom)};
  for (const Rect& clip : clip_.Rects()) {
    const Rect r = Intersect(Intersect(box, clip), frame_->Bounds());
    for (int y = r.Top; y < r.Bottom; ++y) {
      const Pixel* source = image->pixels.data() + static_cast<size_t>(y - Y) * image->width + (r.Left - X);
      std::copy_n(source, r.Right - r.Left, frame_->Row(y) + r.Left);
    }
  }
  AddDamage(X, Y, right, bottom);
}

}  // namespace forms
