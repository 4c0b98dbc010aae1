#include "forms/text/freetype_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_TRUETYPE_TABLES_H

#include <cstddef>

namespace forms::text {
namespace {

// Em heights above this draw nothing: no form needs them, and FreeType would otherwise render pictures of
// up to 65535 pixels square.
constexpr int kMaxEmPixels = 2048;

bool UsableEm(int em_pixels) {
  return em_pixels > 0 && em_pixels <= kMaxEmPixels;
}

// units * em / units_per_em rounded to the nearest whole pixel, halves away from zero.
int ScaleRounded(long units, int em_pixels, long units_per_em) {
  const long long scaled = static_cast<long long>(units) * em_pixels;
  const long long half = units_per_em / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / units_per_em : -((-scaled + half) / units_per_em));
}

// Row `row` (0 = top) of a bitmap whose rows run downwards (positive pitch) or upwards (negative pitch).
const unsigned char* BitmapRow(const FT_Bitmap& bitmap, unsigned row) {
  if (bitmap.pitch >= 0) return bitmap.buffer + static_cast<std::size_t>(row) * bitmap.pitch;
  return bitmap.buffer +
         static_cast<std::size_t>(bitmap.rows - 1 - row) * -static_cast<std::ptrdiff_t>(bitmap.pitch);
}

// Copies a rendered picture into `image` as 8-bit coverage. Anything but 8-bit gray (the one-bit pictures of
// embedded bitmaps, mostly) is converted to 8 bits first and stretched from its gray levels to 0..255.
void CopyCoverage(FT_Library library, const FT_Bitmap& source, GlyphImage& image) {
  if (source.buffer == nullptr || source.width == 0 || source.rows == 0) return;
  FT_Bitmap converted;
  FT_Bitmap_Init(&converted);
  const FT_Bitmap* gray = &source;
  if (source.pixel_mode != FT_PIXEL_MODE_GRAY) {
    if (FT_Bitmap_Convert(library, &source, &converted, 1) != 0) {
      FT_Bitmap_Done(library, &converted);
      return;
    }
    gray = &converted;
  }
  const unsigned top_level = gray->num_grays >= 2 ? gray->num_grays - 1u : 255u;
  image.width = static_cast<int>(gray->width);
  image.height = static_cast<int>(gray->rows);
  image.coverage.resize(static_cast<std::size_t>(gray->width) * gray->rows);
  uint8_t* out = image.coverage.data();
  for (unsigned y = 0; y < gray->rows; ++y) {
    const unsigned char* row = BitmapRow(*gray, y);
    for (unsigned x = 0; x < gray->width; ++x) {
      const unsigned level = row[x] < top_level ? row[x] : top_level;
      *out++ = static_cast<uint8_t>(top_level == 255u ? level : (level * 255u + top_level / 2) / top_level);
    }
  }
  FT_Bitmap_Done(library, &converted);
}

}  // namespace

FreeTypeEngine::FreeTypeEngine(const std::vector<FaceCandidate>& candidates) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    description_ = "no face (FreeType failed to start)";
    return;
  }
  library_ = library;

  std::string tried;
  for (const FaceCandidate& candidate : candidates) {
    if (!tried.empty()) tried += "; ";
    tried += candidate.path + " (" + candidate.origin + ")";
    FT_Face face = nullptr;
    if (FT_New_Face(library, candidate.path.c_str(), candidate.index, &face) != 0) {
      tried += ": cannot open";
      continue;
    }
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
      tried += ": not scalable";
      FT_Done_Face(face);
      continue;
    }
    face_ = face;
    has_unicode_map_ = FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0;
    units_per_em_ = face->units_per_EM;
    // Windows sizes a TrueType text cell by the OS/2 table's usWinAscent and usWinDescent. FreeType
    // reports a missing OS/2 table as null or, for some fonts, as version 0xFFFF.
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFFu && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
      ascent_units_ = os2->usWinAscent;
      descent_units_ = os2->usWinDescent;
    } else {
      ascent_units_ = face->ascender;
      descent_units_ = -static_cast<long>(face->descender);
    }
    family_ = face->family_name != nullptr ? face->family_name : "";
    const std::string style = face->style_name != nullptr ? face->style_name : "";
    description_ = family_ + (style.empty() ? "" : " " + style) + " from " + candidate.path + " (" +
                   candidate.origin + ")";
    return;
  }
  description_ = tried.empty() ? "no face (nothing to try)" : "no face (tried " + tried + ")";
}

FreeTypeEngine::~FreeTypeEngine() {
  sizes_.clear();
  if (face_ != nullptr) FT_Done_Face(face_);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

FontMetrics FreeTypeEngine::Metrics(int em_pixels) {
  FontMetrics metrics;
  if (face_ == nullptr || !UsableEm(em_pixels)) return metrics;
  metrics.ascent = ScaleRounded(ascent_units_, em_pixels, units_per_em_);
  metrics.descent = ScaleRounded(descent_units_, em_pixels, units_per_em_);
  return metrics;
}

const GlyphImage& FreeTypeEngine::Glyph(int em_pixels, char32_t codepoint) {
  if (face_ == nullptr || !UsableEm(em_pixels)) return empty_glyph_;
  SizeCache& cache = CacheFor(em_pixels);
  if (codepoint < kTableSize) {
    std::unique_ptr<GlyphImage>& slot = cache.table[codepoint];
    if (!slot) slot = std::make_unique<GlyphImage>(Render(em_pixels, codepoint));
    return *slot;
  }
  auto found = cache.others.find(codepoint);
  if (found == cache.others.end())
    found = cache.others.emplace(codepoint, Render(em_pixels, codepoint)).first;
  return found->second;
}

FreeTypeEngine::SizeCache& FreeTypeEngine::CacheFor(int em_pixels) {
  if (last_size_ != nullptr && last_size_->em == em_pixels) return *last_size_;
  for (const std::unique_ptr<SizeCache>& size : sizes_) {
    if (size->em == em_pixels) {
      last_size_ = size.get();
      return *last_size_;
    }
  }
  last_size_ = sizes_.emplace_back(std::make_unique<SizeCache>(em_pixels)).get();
  return *last_size_;
}

GlyphImage FreeTypeEngine::Render(int em_pixels, char32_t codepoint) {
  GlyphImage image;
  if (selected_em_ != em_pixels) {
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em_pixels)) != 0) return image;
    selected_em_ = em_pixels;
  }
  // Without a Unicode charmap nothing maps, and every character shows the .notdef glyph.
  const FT_UInt index = has_unicode_map_ ? FT_Get_Char_Index(face_, codepoint) : 0;
  if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return image;
  const FT_GlyphSlot slot = face_->glyph;
  image.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
    return image;
  }
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  CopyCoverage(library_, slot->bitmap, image);
  return image;
}

}  // namespace forms::text
