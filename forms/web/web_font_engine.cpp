#include "forms/web/web_font_engine.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "forms/text_fit/stand_in_choice.h"
#include "forms/text_fit/stand_in_fit.h"
#include "forms/text_fit/tahoma_metrics.h"
#include "forms/web/browser.h"

namespace forms::web {
namespace {

bool UsableEm(int em_pixels) { return em_pixels > 0 && em_pixels <= 2048; }

// The face of the system the browser uses for a generic sans-serif text.
constexpr const char* kSystemSansSerif = "sans-serif";

// The coverage of a glyph drawn in white on a clear `box` (RGBA, width × height): the alpha of the
// smallest part of the box that holds all the ink. The box lies at (left, top) of the pen and baseline.
void TrimToInk(const std::vector<uint8_t>& rgba, int left, int top, int width, int height, GlyphImage& glyph) {
  const auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; };
  int ink_left = width, ink_top = height, ink_right = 0, ink_bottom = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (alpha(x, y) == 0) continue;
      ink_left = std::min(ink_left, x);
      ink_right = std::max(ink_right, x + 1);
      ink_top = std::min(ink_top, y);
      ink_bottom = y + 1;
    }
  }
  if (ink_right <= ink_left) return;
  glyph.left = left + ink_left;
  glyph.top = top - ink_top;
  glyph.width = ink_right - ink_left;
  glyph.height = ink_bottom - ink_top;
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      glyph.coverage[static_cast<size_t>(y) * glyph.width + x] = alpha(ink_left + x, ink_top + y);
    }
  }
}

stand_in::WidthComparison CompareWithTahoma(const std::string& family) {
  return stand_in::WidthComparison([&](char32_t c) -> std::optional<double> {
    const double advance = forms_web_family_advance(family.c_str(), static_cast<uint32_t>(c));
    if (advance < 0) return std::nullopt;
    return advance;
  });
}

}  // namespace

void BrowserFontEngine::ChooseFace() {
  if (chosen_) return;
  chosen_ = true;
  forms_web_wait_face();
  tahoma_ = forms_web_face(units_) != 0;
  if (tahoma_) return;
  stand_in::Chooser choice;
  std::string best_family = kSystemSansSerif;
  const auto consider = [&](const std::string& family) {
    if (!forms_web_family_present(family.c_str())) return;
    if (choice.Offer(CompareWithTahoma(family))) best_family = family;
  };
  for (const char* family : stand_in::kFamilies) consider(family);
  consider(kSystemSansSerif);
  stand_in_factor_ = choice.Factor();
  forms_web_use_family(best_family.c_str());
}

FontMetrics BrowserFontEngine::Metrics(int em_pixels) {
  if (!UsableEm(em_pixels)) return {};
  auto [it, added] = metrics_.try_emplace(em_pixels);
  if (added) {
    ChooseFace();
    const auto& [ascent, descent, units_per_em] = units_;
    it->second = tahoma_ && units_per_em > 0
                     ? FontMetrics{tahoma::ScaleToPixels(ascent, em_pixels, units_per_em),
                                   tahoma::ScaleToPixels(descent, em_pixels, units_per_em)}
                     : tahoma::CellMetrics(em_pixels);
  }
  return it->second;
}

const GlyphImage& BrowserFontEngine::Glyph(int em_pixels, char32_t codepoint) {
  if (!UsableEm(em_pixels)) return empty_glyph_;
  const uint64_t key = (static_cast<uint64_t>(em_pixels) << 32) | codepoint;
  auto [it, added] = glyphs_.try_emplace(key);
  if (added) {
    ChooseFace();
    it->second = Render(em_pixels, codepoint);
  }
  return it->second;
}

GlyphImage BrowserFontEngine::Render(int em_pixels, char32_t codepoint) const {
  GlyphImage image;
  stand_in::GlyphFit fit;
  int advance = -1;
  if (!tahoma_) {
    double measure[5] = {};  // advance, ink left, right, bottom, top
    forms_web_measure_glyph(em_pixels, static_cast<uint32_t>(codepoint), measure);
    advance = stand_in::Advance(codepoint, em_pixels, measure[0], stand_in_factor_);
    const stand_in::InkBox ink{measure[1], measure[2], measure[3], measure[4]};
    if (ink.Empty() || advance <= 0) {
      image.advance = advance;
      return image;
    }
    fit = stand_in::FitGlyph(measure[0], ink, advance, tahoma::CellMetrics(em_pixels), stand_in_factor_);
  }
  int32_t info[5] = {};  // advance; the ink's box: left, top, width, height
  forms_web_render_glyph(em_pixels, static_cast<uint32_t>(codepoint), fit.x_scale, fit.y_scale, fit.x_shift, info);
  image.advance = advance >= 0 ? advance : info[0];
  const auto [box_left, box_top, box_width, box_height] = std::tie(info[1], info[2], info[3], info[4]);
  if (box_width <= 0 || box_height <= 0) return image;
  std::vector<uint8_t> rgba(static_cast<size_t>(box_width) * box_height * 4);
  forms_web_glyph_pixels(rgba.data());
  TrimToInk(rgba, box_left, box_top, box_width, box_height, image);
  if (!tahoma_) stand_in::KeepInside(image, tahoma::CellMetrics(em_pixels));
  return image;
}

}  // namespace forms::web

namespace forms {

FontEngine& DefaultFontEngine() {
  // Never destroyed: windows may still be painted while static objects are torn down.
  static FontEngine* const engine = new web::BrowserFontEngine;
  return *engine;
}

// The page looks for Tahoma while the program starts; the engine waits for it when first used.
void PrepareDefaultFontEngine() {}

}  // namespace forms
