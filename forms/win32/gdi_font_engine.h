// The FontEngine of Windows builds: measures and renders with GDI, the way the platform's own text
// output does, into the coverage pictures the canvas blends itself.
//
// - Font: CreateFontW with height -em (the em height in pixels), face "Tahoma", DEFAULT_CHARSET,
//   FW_NORMAL, ANTIALIASED_QUALITY; GDI picks its stand-in when Tahoma is missing.
// - Line height: tmAscent and tmDescent of GetTextMetricsW.
// - Glyphs: GetGlyphOutlineW with GGO_GRAY8_BITMAP (65 levels, 0..64, stretched to 0..255); the pen
//   moves by gmCellIncX whole pixels; the picture's top-left corner is gmptGlyphOrigin (x right of the
//   pen, y above the baseline). A glyph without ink (the space) has no picture.
//
// Em heights of zero or less, or above 2048, give zero metrics and empty glyphs, as the FreeType engine
// of the other builds does. Rendered glyphs are cached per (em height, code point) for the engine's
// lifetime. Not thread-safe.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "forms/core/font_engine.h"
#include "forms/win32/windows_api.h"

namespace forms::win32 {

class GdiFontEngine final : public FontEngine {
 public:
  GdiFontEngine();
  ~GdiFontEngine() override;
  GdiFontEngine(const GdiFontEngine&) = delete;
  GdiFontEngine& operator=(const GdiFontEngine&) = delete;

  FontMetrics Metrics(int em_pixels) override;
  const GlyphImage& Glyph(int em_pixels, char32_t codepoint) override;

  // The face GDI chose for an em height ("Tahoma" when it is installed); empty for an unusable height.
  std::string FaceName(int em_pixels);

 private:
  struct SizeCache {
    int em = 0;
    HFONT font = nullptr;
    FontMetrics metrics;
    std::unordered_map<char32_t, GlyphImage> glyphs;  // node-based: references stay valid
  };

  SizeCache* CacheFor(int em_pixels);
  GlyphImage Render(SizeCache& size, char32_t codepoint);

  HDC dc_ = nullptr;
  std::vector<std::unique_ptr<SizeCache>> sizes_;
  SizeCache* last_size_ = nullptr;
  const GlyphImage empty_glyph_;
};

}  // namespace forms::win32
