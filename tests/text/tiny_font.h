// A minimal TrueType font built in memory, for checks that need exactly known glyph shapes and
// vertical metrics. Glyphs are unions of axis-aligned rectangles; the font has no hinting programs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace forms::text::testing {

struct TinyRect {
  int x0, y0, x1, y1;  // font units, y up from the baseline
};

struct TinyGlyph {
  int advance = 0;              // font units
  std::vector<TinyRect> rects;  // empty: a glyph without outline, like a space
};

struct TinyFont {
  std::string family = "Tiny";  // the family name (name ID 1) FreeType reports
  int units_per_em = 1000;
  int hhea_ascender = 800;
  int hhea_descender = -200;
  // usWinAscent and usWinDescent; without them the font has no OS/2 table at all.
  std::optional<std::pair<uint16_t, uint16_t>> win_ascent_descent;
  std::vector<TinyGlyph> glyphs;  // glyph 0 is .notdef
  // Character to glyph index; code points up to U+FFFF.
  std::vector<std::pair<char16_t, uint16_t>> charmap;

  std::vector<uint8_t> Build() const;
};

// Writes bytes to a fresh file in the test's temporary folder and removes it again on destruction.
class TempFile {
 public:
  explicit TempFile(const std::vector<uint8_t>& bytes);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace forms::text::testing
