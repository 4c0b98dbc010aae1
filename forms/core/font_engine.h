// The text engine seam: between the canvas and whatever turns characters into glyph pictures. Each
// platform owes one engine, a library of its own (forms_text_freetype, forms_text_gdi, forms_text_web),
// which defines DefaultFontEngine and PrepareDefaultFontEngine below; forms/CMakeLists.txt names the one
// each platform links. What an engine owes: Tahoma, or the face standing in for it scaled into Tahoma's
// cells (the policy every engine shares: forms/text_policy); metrics and glyphs at any whole em height;
// glyph pictures as coverage, so that the canvas alone decides the colours.
//
// The canvas asks for the metrics and glyphs of its one typeface ("Tahoma", or the face standing in for
// it) at an em height in whole pixels. An engine caches what it renders; references it returns stay
// valid for the engine's lifetime.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace forms {

struct FontMetrics {
  int ascent = 0;   // pixels from the top of the text cell to the baseline
  int descent = 0;  // pixels from the baseline to the bottom of the text cell
  int LineHeight() const { return ascent + descent; }
};

// One rendered glyph. The coverage picture's top-left pixel lies at
// (pen x + left, baseline y - top); coverage is 0 (background) to 255 (full font colour).
struct GlyphImage {
  int advance = 0;  // whole pixels the pen moves after this glyph
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage;  // width * height bytes, rows top to bottom
};

class FontEngine {
 public:
  virtual ~FontEngine() = default;
  virtual FontMetrics Metrics(int em_pixels) = 0;
  virtual const GlyphImage& Glyph(int em_pixels, char32_t codepoint) = 0;
  // Told the characters of a text before their glyphs are asked for one by one, so that an engine for
  // which each rendering has a fixed cost can render those it lacks in one go. Optional.
  virtual void Prepare(int /*em_pixels*/, std::u32string_view /*codepoints*/) {}
};

// The engine of the text library linked into the program.
FontEngine& DefaultFontEngine();

// Starts finding the default engine's face now, beside the program's thread where the engine can, so that
// the search runs while the platform starts; DefaultFontEngine() waits for it. A backend calls it as early
// as it can. Optional: without it the face is found on first use.
void PrepareDefaultFontEngine();

}  // namespace forms
