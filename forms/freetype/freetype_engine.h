// The FontEngine that measures and draws with FreeType, the way Windows GDI measures and draws a TrueType
// face.
//
// - Face: the first candidate that opens as Tahoma. Where none does, the face that stands in for it best
//   (stand_in_fit.h): every character of Tahoma's table, then widths nearest Tahoma's.
// - Line height, with Tahoma: ascent and descent are OS/2 usWinAscent and usWinDescent scaled to the em
//   height and rounded each on its own (hhea ascender and descender when the face has no OS/2 table).
//   With a stand-in: Tahoma's cell (tahoma_metrics.h), whatever the face's own metrics say.
// - Glyphs, with Tahoma: the face's Unicode charmap (a missing character gives glyph 0, .notdef),
//   FreeType's default hinted load, anti-aliased grayscale rendering, advance = hinted advance in whole
//   pixels, no kerning. Where the face carries an embedded bitmap for the size, FreeType's default load
//   picks it, as GDI does; a one-bit picture becomes coverage 0 or 255.
// - Glyphs, with a stand-in: Tahoma's advance; the outline, hinted only vertically (FreeType's light
//   hinting, which leaves it free to be scaled across), is scaled and moved into Tahoma's advance and cell
//   as stand_in::FitGlyph says, then rendered anti-aliased. Embedded bitmaps are not used.
//
// Em heights of zero or less, or above 2048, give zero metrics and empty glyphs; so does every em height
// when no candidate opens.
//
// Rendered glyphs are cached per (em height, code point) for the engine's lifetime. Not thread-safe.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "forms/core/font_engine.h"
#include "forms/freetype/font_locator.h"

// FreeType's handle types, declared here so that users of the engine need not see FreeType's headers.
struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace forms::text {

class FreeTypeEngine final : public FontEngine {
 public:
  // Opens the first of `candidates` that FreeType reads as a scalable Tahoma. Where none is, `stand_ins`
  // is asked for more (its lookup can cost more than a machine with Tahoma should pay), and of every
  // candidate that opened, the best stand-in is kept. With none the engine still works and draws nothing:
  // zero metrics, glyphs with no advance and no picture.
  explicit FreeTypeEngine(const std::vector<FaceCandidate>& candidates,
                          const std::function<std::vector<FaceCandidate>()>& stand_ins = {});
  ~FreeTypeEngine() override;
  FreeTypeEngine(const FreeTypeEngine&) = delete;
  FreeTypeEngine& operator=(const FreeTypeEngine&) = delete;

  FontMetrics Metrics(int em_pixels) override;
  const GlyphImage& Glyph(int em_pixels, char32_t codepoint) override;

  bool HasFace() const { return face_ != nullptr; }
  // Whether the face is Tahoma itself (or Wine's Tahoma-compatible face), not a stand-in.
  bool DrawsTahoma() const { return face_ != nullptr && tahoma_; }
  // The open face's family name as the font declares it; empty without a face.
  const std::string& FamilyName() const { return family_; }
  // Which face was chosen and how it was found, or what was tried in vain; for logs.
  const std::string& FaceDescription() const { return description_; }

 private:
  // Code points below this are looked up in a flat table; Latin and Cyrillic fall inside.
  static constexpr char32_t kTableSize = 0x500;

  struct SizeCache {
    explicit SizeCache(int em) : em(em) {}
    int em;
    std::array<std::unique_ptr<GlyphImage>, kTableSize> table;
    std::unordered_map<char32_t, GlyphImage> others;  // node-based: references stay valid
  };

  SizeCache& CacheFor(int em_pixels);
  GlyphImage Render(int em_pixels, char32_t codepoint);
  GlyphImage RenderStandIn(int em_pixels, char32_t codepoint);

  FT_LibraryRec_* library_ = nullptr;
  FT_FaceRec_* face_ = nullptr;
  bool has_unicode_map_ = false;
  bool tahoma_ = false;
  double stand_in_factor_ = 1;  // a stand-in's scale across (stand_in::WidthComparison::Factor)
  int selected_em_ = 0;  // the pixel size last set on the face
  // Tahoma's cell: its extent above and below the baseline, in font units, and the units per em.
  long ascent_units_ = 0;
  long descent_units_ = 0;
  long units_per_em_ = 0;
  std::string family_;
  std::string description_;
  std::vector<std::unique_ptr<SizeCache>> sizes_;
  SizeCache* last_size_ = nullptr;
  const GlyphImage empty_glyph_;  // what Glyph gives without a face or for an unusable em height
};

}  // namespace forms::text
