#include "forms/web/web_font_engine.h"

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "forms/text_policy/stand_in_choice.h"
#include "forms/text_policy/stand_in_fit.h"
#include "forms/text_policy/tahoma_metrics.h"
#include "forms/web/browser.h"

namespace forms::web {
namespace {

bool UsableEm(int em_pixels) { return em_pixels > 0 && em_pixels <= 2048; }

// The face of the system the browser uses for a generic sans-serif text.
constexpr const char* kSystemSansSerif = "sans-serif";

// The coverage of a glyph drawn in white on a clear surface (RGBA, `stride` pixels a row), in its box of
// width × height at (x, y): the alpha of the smallest part of the box that holds all the ink. The box
// lies at (left, top) of the pen and baseline.
void TrimToInk(const std::vector<uint8_t>& rgba, int stride, int x, int y, int left, int top, int width, int height,
               GlyphImage& glyph) {
  const auto alpha = [&](int bx, int by) {
    return rgba[(static_cast<size_t>(y + by) * stride + x + bx) * 4 + 3];
  };
  int ink_left = width, ink_top = height, ink_right = 0, ink_bottom = 0;
  for (int by = 0; by < height; ++by) {
    for (int bx = 0; bx < width; ++bx) {
      if (alpha(bx, by) == 0) continue;
      ink_left = std::min(ink_left, bx);
      ink_right = std::max(ink_right, bx + 1);
      ink_top = std::min(ink_top, by);
      ink_bottom = by + 1;
    }
  }
  if (ink_right <= ink_left) return;
  glyph.left = left + ink_left;
  glyph.top = top - ink_top;
  glyph.width = ink_right - ink_left;
  glyph.height = ink_bottom - ink_top;
  glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
  for (int gy = 0; gy < glyph.height; ++gy) {
    for (int gx = 0; gx < glyph.width; ++gx) {
      glyph.coverage[static_cast<size_t>(gy) * glyph.width + gx] = alpha(ink_left + gx, ink_top + gy);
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
  auto it = glyphs_.find(Key(em_pixels, codepoint));
  if (it == glyphs_.end()) {
    Render(em_pixels, {codepoint});
    it = glyphs_.find(Key(em_pixels, codepoint));
  }
  return it->second;
}

void BrowserFontEngine::Prepare(int em_pixels, std::u32string_view codepoints) {
  if (!UsableEm(em_pixels)) return;
  std::vector<char32_t> missing;
  for (const char32_t codepoint : codepoints) {
    if (glyphs_.contains(Key(em_pixels, codepoint))) continue;
    if (std::find(missing.begin(), missing.end(), codepoint) != missing.end()) continue;
    missing.push_back(codepoint);
  }
  if (!missing.empty()) Render(em_pixels, missing);
}

void BrowserFontEngine::Render(int em_pixels, const std::vector<char32_t>& codepoints) {
  ChooseFace();
  // The glyphs the browser draws, and how each is fitted (x scale, y scale, x shift); a stand-in's glyph
  // without ink, or without an advance, is done without drawing.
  std::vector<uint32_t> drawn;
  std::vector<double> fits;
  std::vector<int> advances;  // Tahoma's advance for a stand-in's glyph; -1: the browser's
  for (const char32_t codepoint : codepoints) {
    stand_in::GlyphFit fit;
    int advance = -1;
    if (!tahoma_) {
      double measure[5] = {};  // advance, ink left, right, bottom, top
      forms_web_measure_glyph(em_pixels, static_cast<uint32_t>(codepoint), measure);
      advance = stand_in::Advance(codepoint, em_pixels, measure[0], stand_in_factor_);
      const stand_in::InkBox ink{measure[1], measure[2], measure[3], measure[4]};
      if (ink.Empty() || advance <= 0) {
        glyphs_[Key(em_pixels, codepoint)].advance = advance;
        continue;
      }
      fit = stand_in::FitGlyph(measure[0], ink, advance, tahoma::CellMetrics(em_pixels), stand_in_factor_);
    }
    drawn.push_back(static_cast<uint32_t>(codepoint));
    fits.insert(fits.end(), {fit.x_scale, fit.y_scale, fit.x_shift});
    advances.push_back(advance);
  }
  if (drawn.empty()) return;
  constexpr size_t kInfo = 7;  // advance; the ink's box: left, top, width, height; its place: x, y
  std::vector<int32_t> info(drawn.size() * kInfo);
  int32_t size[2] = {};
  forms_web_render_glyphs(em_pixels, static_cast<int>(drawn.size()), drawn.data(), fits.data(), info.data(), size);
  std::vector<uint8_t> rgba;
  if (size[0] > 0 && size[1] > 0) {
    rgba.resize(static_cast<size_t>(size[0]) * size[1] * 4);
    forms_web_glyph_pixels(rgba.data());
  }
  for (size_t i = 0; i < drawn.size(); ++i) {
    const int32_t* glyph_info = &info[i * kInfo];
    GlyphImage& image = glyphs_[Key(em_pixels, drawn[i])];
    image.advance = advances[i] >= 0 ? advances[i] : glyph_info[0];
    const auto [box_left, box_top, box_width, box_height, box_x, box_y] =
        std::tie(glyph_info[1], glyph_info[2], glyph_info[3], glyph_info[4], glyph_info[5], glyph_info[6]);
    if (box_width <= 0 || box_height <= 0 || rgba.empty()) continue;
    TrimToInk(rgba, size[0], box_x, box_y, box_left, box_top, box_width, box_height, image);
    if (!tahoma_) stand_in::KeepInside(image, tahoma::CellMetrics(em_pixels));
  }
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
