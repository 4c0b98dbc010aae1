// The FontEngine of browser builds: glyphs from the browser's own text drawing, as coverage pictures the
// canvas blends itself (the page's side is web_text.js).
//
// - Face: "Tahoma" when the browser's system has it; else tahoma.ttf beside the page (Wine's
//   Tahoma-compatible face); else the browser's sans-serif. The page loads it before the program starts.
// - Line height: for the face from the file, OS/2 usWinAscent and usWinDescent (hhea's ascender and
//   descender without OS/2) scaled to the em height and rounded each on its own, as the desktop engines
//   measure it; for a system face, the browser's font ascent and descent, rounded.
// - Glyphs: the browser's grey-scale anti-aliased drawing of the character alone; the pen moves by its
//   advance rounded to whole pixels; no kerning.
//
// Em heights of zero or less, or above 2048, give zero metrics and empty glyphs, as the other engines do.
// Rendered glyphs are cached per (em height, code point) for the engine's lifetime.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "forms/core/font_engine.h"

namespace forms::web {

class BrowserFontEngine final : public FontEngine {
 public:
  FontMetrics Metrics(int em_pixels) override;
  const GlyphImage& Glyph(int em_pixels, char32_t codepoint) override;

 private:
  std::unordered_map<int, FontMetrics> metrics_;
  std::unordered_map<uint64_t, GlyphImage> glyphs_;  // node-based: references stay valid
  const GlyphImage empty_glyph_{};
};

}  // namespace forms::web
