// The FontEngine of browser builds: glyphs from the browser's own text drawing, as coverage pictures the
// canvas blends itself (the page's side is web_text.js).
//
// - Face: Tahoma as the browser's system has it; else tahoma.ttf beside the page (Wine's Tahoma-compatible
//   face), which the page loads while the program starts. Where neither is there, the face that stands in
//   for Tahoma best (stand_in_fit.h), among the families of the list the system has and the browser's
//   sans-serif: every character of Tahoma's table, then widths nearest Tahoma's.
// - Line height: the file's OS/2 usWinAscent and usWinDescent (hhea's ascender and descender without
//   OS/2) scaled to the em height and rounded each on its own, as the desktop engines measure it; with the
//   system's Tahoma or a stand-in, Tahoma's cell (tahoma_metrics.h).
// - Glyphs, with Tahoma: the browser's grey-scale anti-aliased drawing of the character alone; the pen
//   moves by its advance rounded to whole pixels; no kerning.
// - Glyphs, with a stand-in: Tahoma's advance; the drawing is scaled and moved into Tahoma's advance and
//   cell as stand_in::FitGlyph says, and what spills out is cut off.
//
// Em heights of zero or less, or above 2048, give zero metrics and empty glyphs, as the other engines do.
// Rendered glyphs are cached per (em height, code point) for the engine's lifetime. The glyphs of a text
// the canvas announces (Prepare) that are not cached yet are drawn side by side on one surface and read
// back at once: the browser's read-back, not the drawing, is what each glyph costs.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "forms/core/font_engine.h"

namespace forms::web {

class BrowserFontEngine final : public FontEngine {
 public:
  FontMetrics Metrics(int em_pixels) override;
  const GlyphImage& Glyph(int em_pixels, char32_t codepoint) override;
  void Prepare(int em_pixels, std::u32string_view codepoints) override;

 private:
  // Waits for the page's search for Tahoma and, where it found none, picks the stand-in; once.
  void ChooseFace();
  // Renders the glyphs of `codepoints` (no two alike) into the cache, reading them back in one go.
  void Render(int em_pixels, const std::vector<char32_t>& codepoints);
  static uint64_t Key(int em_pixels, char32_t codepoint) {
    return (static_cast<uint64_t>(em_pixels) << 32) | codepoint;
  }

  bool chosen_ = false;
  bool tahoma_ = false;
  // The line's extent above and below the baseline, and the em, in the file's font units (0: Tahoma's).
  int32_t units_[3] = {};
  double stand_in_factor_ = 1;
  std::unordered_map<int, FontMetrics> metrics_;
  std::unordered_map<uint64_t, GlyphImage> glyphs_;  // node-based: references stay valid
  const GlyphImage empty_glyph_{};
};

}  // namespace forms::web
