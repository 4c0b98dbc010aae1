#include "forms/core/canvas.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "forms/core/bitmap.h"
#include "forms/core/font_engine.h"

namespace forms {

int TFont::EmPixels() const {
  // Size × 96 ÷ 72, rounded half away from zero like Windows' MulDiv.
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

Region TCanvas::TakeDamage() {
  Region damage = frame_ != nullptr ? changes_.Take(*frame_) : Region();
  damage.Add(damage_);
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
  if (frame_ == nullptr || tracking_) return;
  const Rect r = Intersect({ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)},
                           frame_->Bounds());
  if (r.Empty()) return;
  damage_ = Union(damage_, r);
}

void TCanvas::FillClipped(int64_t left, int64_t top, int64_t right, int64_t bottom, Pixel pixel) {
  if (frame_ == nullptr || left >= right || top >= bottom) return;
  const Rect area{ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)};
  for (const Rect& clip : clip_.Rects()) {
    const Rect r = Intersect(Intersect(area, clip), frame_->Bounds());
    for (int y = r.Top; y < r.Bottom; ++y) FillRow(y, r.Left, r.Right, pixel);
  }
  AddDamage(left, top, right, bottom);
}

namespace {

// Pixels are compared a block of eight at a time.
constexpr int kBlock = 8;
// Pixels alike for this many in a row end a stretch of changes.
constexpr int kAlikeGap = 16;

#if defined(__SSE2__)
using Pixels4 = __m128i;
Pixels4 Load4(const Pixel* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
Pixels4 Repeat4(Pixel pixel) { return _mm_set1_epi32(static_cast<int>(pixel)); }
// Whether all of a[0..7] equal b[0..7], two runs of four.
bool Alike8(Pixels4 a0, Pixels4 a1, Pixels4 b0, Pixels4 b1) {
  return _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(a0, b0), _mm_cmpeq_epi32(a1, b1))) == 0xFFFF;
}
#else
struct Pixels4 {
  uint64_t low, high;
};
Pixels4 Load4(const Pixel* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
Pixels4 Repeat4(Pixel pixel) {
  const uint64_t two = uint64_t{pixel} << 32 | pixel;
  return {two, two};
}
bool Alike8(Pixels4 a0, Pixels4 a1, Pixels4 b0, Pixels4 b1) {
  return ((a0.low ^ b0.low) | (a0.high ^ b0.high) | (a1.low ^ b1.low) | (a1.high ^ b1.high)) == 0;
}
#endif

// Pixels that a fill is to write: `pixel` throughout (`four`: it four times).
struct FillPixels {
  const Pixel* row;
  Pixel pixel;
  Pixels4 four;
  bool Alike8(int i) const { return forms::Alike8(Load4(row + i), Load4(row + i + 4), four, four); }
  bool Alike16(int i) const { return Alike8(i) && Alike8(i + 8); }
  bool AlikeTail(int i, int n) const {
    return std::all_of(row + i, row + i + n, [this](Pixel q) { return q == pixel; });
  }
};

// Pixels that a copy is to write: source[i] to row[i].
struct CopyPixels {
  const Pixel* row;
  const Pixel* source;
  bool Alike8(int i) const {
    return forms::Alike8(Load4(row + i), Load4(row + i + 4), Load4(source + i), Load4(source + i + 4));
  }
  bool Alike16(int i) const { return Alike8(i) && Alike8(i + 8); }
  bool AlikeTail(int i, int n) const { return std::equal(row + i, row + i + n, source + i); }
};

// Calls write(left, right) for stretches of 0..count-1 that hold every pixel to take a new value, looking a
// block at a time; stretches closer than the gap are joined.
template <class ToWrite, class Write>
void ForEachChangedStretch(int count, const ToWrite& pixels, Write write) {
  const int whole = count - count % kBlock;  // the pixels in whole blocks
  const auto alike = [&](int i) { return i < whole ? pixels.Alike8(i) : pixels.AlikeTail(i, count - i); };
  int i = 0;
  while (true) {
    while (i + 2 * kBlock <= whole && pixels.Alike16(i)) i += 2 * kBlock;
    while (i < count && alike(i)) i += kBlock;
    if (i >= count) return;
    const int start = i;
    int end = std::min(i + kBlock, count);  // one past the last block that changes
    for (i = end; i < count && i - end < kAlikeGap; i += kBlock) {
      if (!alike(i)) end = std::min(i + kBlock, count);
    }
    write(start, end);
  }
}

}  // namespace

void TCanvas::FillRow(int y, int x0, int x1, Pixel pixel) {
  Pixel* row = frame_->Row(y) + x0;
  const int count = x1 - x0;
  if (tracking_) {
    // A stretch that holds the pixel throughout is found at once: its first pixel is the pixel and every
    // other equals the one before.
    if (row[0] == pixel && std::memcmp(row, row + 1, static_cast<size_t>(count - 1) * sizeof(Pixel)) == 0) return;
    ForEachChangedStretch(
        count, FillPixels{row, pixel, Repeat4(pixel)},
        [&](int left, int right) {
          while (row[left] == pixel) ++left;  // the stretch holds a pixel that changes
          while (row[right - 1] == pixel) --right;
          changes_.Note(*frame_, y, x0 + left, x0 + right);
          std::fill(row + left, row + right, pixel);
        });
    return;
  }
  std::fill(row, row + count, pixel);
}

void TCanvas::CopyRow(int y, int x0, int x1, const Pixel* source) {
  Pixel* row = frame_->Row(y) + x0;
  // source[i] goes to row[i].
  if (tracking_) {
    if (std::memcmp(row, source, static_cast<size_t>(x1 - x0) * sizeof(Pixel)) == 0) return;
    ForEachChangedStretch(
        x1 - x0, CopyPixels{row, source},
        [&](int left, int right) {
          while (row[left] == source[left]) ++left;  // the stretch holds a pixel that changes
          while (row[right - 1] == source[right - 1]) --right;
          changes_.Note(*frame_, y, x0 + left, x0 + right);
          std::copy(source + left, source + right, row + left);
        });
    return;
  }
  std::copy(source, source + (x1 - x0), row);
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (recording_ != nullptr) {
    CanvasStep step = OperationStep(CanvasStep::Kind::Rectangle);
    step.x1 = X1, step.y1 = Y1, step.x2 = X2, step.y2 = Y2;
    recording_->Add(std::move(step));
  }
  // Windows orders the corners before drawing.
  if (X1 == X2 || Y1 == Y2) return;
  const int64_t left = EdgeX(std::min(X1, X2)), right = EdgeX(std::max(X1, X2));
  const int64_t top = EdgeY(std::min(Y1, Y2)), bottom = EdgeY(std::max(Y1, Y2));
  // The outline's sides, each as wide as a line and never wider than the figure.
  const int64_t line = scale_.LineWidth();
  const int64_t inner_left = std::min(left + line, right), inner_right = std::max(right - line, left);
  const int64_t inner_top = std::min(top + line, bottom), inner_bottom = std::max(bottom - line, top);
  const Pixel pen = ColorToPixel(pen_.Color);
  FillClipped(inner_left, inner_top, inner_right, inner_bottom, ColorToPixel(brush_.Color));
  FillClipped(left, top, right, inner_top, pen);
  FillClipped(left, inner_bottom, right, bottom, pen);
  FillClipped(left, top, inner_left, bottom, pen);
  FillClipped(inner_right, top, right, bottom, pen);
}

int TCanvas::TextWidth(const AnsiString& Text) {
  FontEngine& fonts = Fonts();
  const int em = font_.EmPixels();
  const std::u32string codepoints = AnsiToUnicode(Text);
  fonts.Prepare(em, codepoints);
  int64_t width = 0;
  for (const char32_t codepoint : codepoints) width += fonts.Glyph(em, codepoint).advance;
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
  FillClipped(EdgeX(X), EdgeY(Y), EdgeX(int64_t{X} + width), EdgeY(int64_t{Y} + metrics.LineHeight()),
              ColorToPixel(brush_.Color));

  // Glyphs are blended onto what lies beneath them, which inside the cell is the brush colour. The pen
  // moves by the 96-dpi advances; each glyph is drawn at the scaled em from its mapped pen position.
  const Pixel ink = ColorToPixel(font_.Color);
  const int device_em = scale_.Em(em);
  const std::u32string codepoints = AnsiToUnicode(Text);
  if (device_em != em) fonts.Prepare(device_em, codepoints);
  const int64_t baseline = EdgeY(int64_t{Y} + metrics.ascent);
  int64_t pen_x = X;
  for (const char32_t codepoint : codepoints) {
    const GlyphImage& glyph = fonts.Glyph(device_em, codepoint);
    const int advance = scale_.IsIdentity() ? glyph.advance : fonts.Glyph(em, codepoint).advance;
    if (glyph.width > 0 && glyph.height > 0) {
      const int64_t gx = EdgeX(pen_x) + glyph.left;
      const int64_t gy = baseline - glyph.top;
      const Rect box{ClampToInt(gx), ClampToInt(gy), ClampToInt(gx + glyph.width), ClampToInt(gy + glyph.height)};
      for (const Rect& clip : clip_.Rects()) {
        const Rect r = Intersect(Intersect(box, clip), frame_->Bounds());
        for (int y = r.Top; y < r.Bottom; ++y) {
          const uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(y - gy) * glyph.width;
          Pixel* row = frame_->Row(y);
          int first = r.Left, last = r.Right - 1;  // the pixels written: the first and the last
          if (tracking_) {
            // Only the stretch from the first to the last pixel that takes another value is written and noted.
            const auto changes = [&](int x) {
              const unsigned alpha = coverage[x - gx];
              return alpha != 0 && (alpha == 255 ? ink : Blend(row[x], ink, alpha)) != row[x];
            };
            while (first <= last && !changes(first)) ++first;
            while (last > first && !changes(last)) --last;
            if (first <= last) changes_.Note(*frame_, y, first, last + 1);
          }
          for (int x = first; x <= last; ++x) {
            const unsigned alpha = coverage[x - gx];
            if (alpha != 0) row[x] = alpha == 255 ? ink : Blend(row[x], ink, alpha);
          }
        }
      }
      AddDamage(gx, gy, gx + glyph.width, gy + glyph.height);
    }
    pen_x += advance;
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
  const int64_t left = EdgeX(X), top = EdgeY(Y);
  const int64_t right = EdgeX(int64_t{X} + image->width), bottom = EdgeY(int64_t{Y} + image->height);
  const Rect box{ClampToInt(left), ClampToInt(top), ClampToInt(right), ClampToInt(bottom)};
  const Rect visible = Intersect(box, frame_->Bounds());
  if (visible.Empty()) return;
  // Pixels of the picture as shown, from (origin_x, origin_y) on: the picture itself at its own size, else
  // the part of its enlargement that can fall inside the frame.
  const uint32_t* pixels = image->pixels.data();
  int stride = image->width;
  int64_t origin_x = left, origin_y = top;
  if (right - left != image->width || bottom - top != image->height) {
    const Rect part{static_cast<int>(visible.Left - left), static_cast<int>(visible.Top - top),
                    static_cast<int>(visible.Right - left), static_cast<int>(visible.Bottom - top)};
    const DecodedImage& enlarged =
        Graphic->ScaledPart(static_cast<int>(right - left), static_cast<int>(bottom - top), part);
    pixels = enlarged.pixels.data();
    stride = enlarged.width;
    origin_x = visible.Left;
    origin_y = visible.Top;
  }
  for (const Rect& clip : clip_.Rects()) {
    const Rect r = Intersect(visible, clip);
    for (int y = r.Top; y < r.Bottom; ++y) {
      CopyRow(y, r.Left, r.Right,
              pixels + static_cast<size_t>(y - origin_y) * stride + static_cast<size_t>(r.Left - origin_x));
    }
  }
  AddDamage(left, top, right, bottom);
}

}  // namespace forms
