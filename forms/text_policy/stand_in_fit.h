// How a face other than Tahoma stands in for it, the same in every text engine: the text keeps Tahoma's
// cell and every character Tahoma's advance (tahoma_metrics.h), and the stand-in's glyph is fitted into
// that place.
//
// - Choice: among the faces an engine can find (the families of kFamilies it has, and the system's own
//   answer for a sans-serif face), the one with every character of the table, then the one whose advance
//   widths are nearest Tahoma's (WidthComparison); the order of the list settles ties only
//   (stand_in_choice.h).
// - Across: a glyph is scaled by Tahoma's advance over the face's for that character, held within 10 % of
//   the face's typical ratio (the median over the table), so that the letters keep one stroke width; it
//   is centred in Tahoma's advance. Where its ink would still leave that advance, it is narrowed and moved
//   into it.
// - Up and down: the glyph keeps the em height and stands on Tahoma's baseline; where its ink would leave
//   the cell above or below, it is shrunk towards the baseline until it fits.
//
// So every pixel of a stand-in's text lies inside the text's cell: a wider face cannot push a text past
// its place or the window's edge, and a face with tall line metrics cannot move it down.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "forms/core/font_engine.h"
#include "forms/text_policy/tahoma_metrics.h"

namespace forms::stand_in {

// Sans-serif families with Cyrillic, common on Linux or Windows systems, whose widths come near Tahoma's.
inline constexpr const char* kFamilies[] = {
    "DejaVu Sans Condensed",
    "Liberation Sans",
    "Arial",
    "Verdana",
    "DejaVu Sans",
    "Noto Sans",
    "PT Sans",
    "Open Sans",
    "Ubuntu",
    "Roboto",
    "FreeSans",
};

// How far a glyph's own ratio may take its scale from the face's typical one.
inline constexpr double kSpread = 1.1;

// The extent of a glyph's outline in pixels at the em height: x to the right of the pen, y up from the
// baseline.
struct InkBox {
  double left = 0, right = 0, bottom = 0, top = 0;
  bool Empty() const { return right <= left || top <= bottom; }
};

// What to do to a stand-in glyph's outline: scale it about the pen point on the baseline, then move it
// right by `x_shift` pixels.
struct GlyphFit {
  double x_scale = 1;
  double y_scale = 1;
  double x_shift = 0;
};

// A face's advance widths against Tahoma's, over the characters of the table.
class WidthComparison {
 public:
  // `face_advance_em(c)`: the face's advance for c as a fraction of its em, or nothing when the face has
  // no glyph for c.
  explicit WidthComparison(const std::function<std::optional<double>(char32_t)>& face_advance_em) {
    for (const tahoma::CharAdvance& entry : tahoma::kAdvances) {
      const std::optional<double> advance = face_advance_em(entry.code_point);
      if (!advance) {
        ++missing_;
      } else if (*advance > 0) {
        ratios_.push_back(entry.units / static_cast<double>(tahoma::kUnitsPerEm) / *advance);
      }
    }
    std::sort(ratios_.begin(), ratios_.end());
  }

  // How many characters of the table the face lacks.
  int Missing() const { return missing_; }
  // The median of Tahoma's advance over the face's: how much the face is scaled across (1 when nothing
  // could be compared).
  double Factor() const {
    if (ratios_.empty()) return 1;
    const std::size_t n = ratios_.size();
    return n % 2 == 1 ? ratios_[n / 2] : (ratios_[n / 2 - 1] + ratios_[n / 2]) / 2;
  }
  // The mean of |ln(Tahoma's advance over the face's)|: 0 for a face with exactly Tahoma's widths.
  double Distance() const {
    if (ratios_.empty()) return HUGE_VAL;
    double sum = 0;
    for (const double ratio : ratios_) sum += std::fabs(std::log(ratio));
    return sum / static_cast<double>(ratios_.size());
  }
  // Whether this face stands in better than `other`: fewer characters missing, then widths nearer Tahoma's.
  bool BetterThan(const WidthComparison& other) const {
    if (missing_ != other.missing_) return missing_ < other.missing_;
    return Distance() < other.Distance();
  }

 private:
  std::vector<double> ratios_;
  int missing_ = 0;
};

// The advance a stand-in gives a character at an em height, in whole pixels: Tahoma's; for a character
// outside the table, the face's own (`face_advance` pixels) scaled by its factor.
inline int Advance(char32_t code_point, int em_pixels, double face_advance, double factor) {
  if (const std::optional<int> units = tahoma::AdvanceUnits(code_point)) {
    return tahoma::ScaleToPixels(*units, em_pixels);
  }
  return std::max(0, static_cast<int>(std::lround(face_advance * factor)));
}

// Fits a stand-in glyph with advance `face_advance` and outline extent `ink` (pixels) into Tahoma's
// advance `slot` (pixels, above 0) and `cell`; `factor` is the face's WidthComparison::Factor().
inline GlyphFit FitGlyph(double face_advance, const InkBox& ink, int slot, const FontMetrics& cell,
                         double factor) {
  GlyphFit fit;
  fit.x_scale = factor;
  if (face_advance > 0) fit.x_scale = std::clamp(slot / face_advance, factor / kSpread, factor * kSpread);
  const double ink_width = ink.right - ink.left;
  if (ink_width * fit.x_scale > slot) fit.x_scale = slot / ink_width;
  fit.x_shift = (slot - face_advance * fit.x_scale) / 2;
  if (const double left = ink.left * fit.x_scale + fit.x_shift; left < 0) fit.x_shift -= left;
  if (const double right = ink.right * fit.x_scale + fit.x_shift; right > slot) fit.x_shift -= right - slot;
  if (ink.top > cell.ascent) fit.y_scale = std::min(fit.y_scale, cell.ascent / ink.top);
  if (ink.bottom < -cell.descent) fit.y_scale = std::min(fit.y_scale, cell.descent / -ink.bottom);
  return fit;
}

// Cuts off whatever of a fitted glyph's picture lies outside its advance or the cell: the edge of a
// rendered outline can spill into the next pixel.
inline void KeepInside(GlyphImage& glyph, const FontMetrics& cell) {
  // Picture column i is at pen + left + i; row j at baseline - top + j.
  const int left = std::max(glyph.left, 0);
  const int right = std::min(glyph.left + glyph.width, glyph.advance);
  const int top = std::max(-glyph.top, -cell.ascent);
  const int bottom = std::min(glyph.height - glyph.top, cell.descent);
  if (left >= right || top >= bottom) {
    glyph.left = glyph.top = glyph.width = glyph.height = 0;
    glyph.coverage.clear();
    return;
  }
  const int width = right - left;
  const int height = bottom - top;
  if (width == glyph.width && height == glyph.height) return;
  std::vector<uint8_t> kept(static_cast<std::size_t>(width) * height);
  for (int j = 0; j < height; ++j) {
    const std::size_t from =
        static_cast<std::size_t>(top + glyph.top + j) * glyph.width + (left - glyph.left);
    std::copy_n(glyph.coverage.begin() + static_cast<std::ptrdiff_t>(from), width,
                kept.begin() + static_cast<std::ptrdiff_t>(j) * width);
  }
  glyph.coverage = std::move(kept);
  glyph.left = left;
  glyph.top = -top;
  glyph.width = width;
  glyph.height = height;
}

}  // namespace forms::stand_in
