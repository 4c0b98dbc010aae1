// The FontEngine of Windows builds: measures and renders with GDI, the way the platform's own text
// output does, into the coverage pictures the canvas blends itself.
//
// - Face: "Tahoma" when GDI has it. Otherwise a face stands in for it (forms/text_policy/stand_in_fit.h): of
//   the families of stand_in::kFamilies that GDI has and the face GDI itself substitutes for "Tahoma",
//   the one with every character of Tahoma's table, then the one with widths nearest Tahoma's.
// - Font: CreateFontW with height -em (the em height in pixels), DEFAULT_CHARSET, FW_NORMAL,
//   ANTIALIASED_QUALITY.
// - Line height: tmAscent and tmDescent of GetTextMetricsW with Tahoma; Tahoma's cell
//   (forms/text_policy/tahoma_metrics.h) with a stand-in, whatever the face's own metrics say.
// - Glyphs: GetGlyphOutlineW with GGO_GRAY8_BITMAP (65 levels, 0..64, stretched to 0..255); the pen
//   moves by gmCellIncX whole pixels; the picture's top-left corner is gmptGlyphOrigin (x right of the
//   pen, y above the baseline). A glyph without ink (the space) has no picture. With a stand-in, the pen
//   moves by Tahoma's advance, and the glyph is rendered through a transformation that scales it into
//   Tahoma's advance and cell (stand_in::FitGlyph), then moved by whole pixels.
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
  // Draws with Tahoma, or with the best stand-in the system has.
  GdiFontEngine();
  // Tries `faces` in order: the first that GDI gives as "Tahoma" wins; else the best stand-in of the
  // faces GDI gives for them. For tests, which name the faces they need.
  explicit GdiFontEngine(const std::vector<std::wstring>& faces);
  ~GdiFontEngine() override;
  GdiFontEngine(const GdiFontEngine&) = delete;
  GdiFontEngine& operator=(const GdiFontEngine&) = delete;

  FontMetrics Metrics(int em_pixels) override;
  const GlyphImage& Glyph(int em_pixels, char32_t codepoint) override;

  // The face GDI chose for an em height ("Tahoma" when it is installed); empty for an unusable height.
  std::string FaceName(int em_pixels);
  // Whether the engine draws with Tahoma itself rather than a stand-in.
  bool DrawsTahoma() const { return tahoma_; }

 private:
  struct SizeCache {
    int em = 0;
    HFONT font = nullptr;
    FontMetrics metrics;
    std::unordered_map<char32_t, GlyphImage> glyphs;  // node-based: references stay valid
  };

  SizeCache* CacheFor(int em_pixels);
  GlyphImage Render(SizeCache& size, char32_t codepoint);
  // With the size's font selected.
  GlyphImage RenderStandIn(SizeCache& size, UINT character);

  HDC dc_ = nullptr;
  std::wstring face_ = L"Tahoma";
  bool tahoma_ = true;
  double stand_in_factor_ = 1;  // a stand-in's scale across (stand_in::WidthComparison::Factor)
  std::vector<std::unique_ptr<SizeCache>> sizes_;
  SizeCache* last_size_ = nullptr;
  const GlyphImage empty_glyph_;
};

}  // namespace forms::win32
