#include "forms/freetype/freetype_engine.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H
#include FT_BBOX_H
#include FT_TRUETYPE_TABLES_H

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>

#include "forms/text_policy/stand_in_choice.h"
#include "forms/text_policy/stand_in_fit.h"
#include "forms/text_policy/tahoma_metrics.h"

namespace forms::text {
namespace {

// Em heights above this draw nothing: no form needs them, and FreeType would otherwise render pictures of
// up to 65535 pixels square.
constexpr int kMaxEmPixels = 2048;

bool UsableEm(int em_pixels) {
  return em_pixels > 0 && em_pixels <= kMaxEmPixels;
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

bool IsTahoma(FT_Face face) {
  // Family names compare without regard to ASCII case, as fontconfig compares them.
  const std::string_view family = face->family_name != nullptr ? face->family_name : "";
  const std::string_view tahoma = "Tahoma";
  return family.size() == tahoma.size() &&
         std::equal(family.begin(), family.end(), tahoma.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         });
}

// A face's advance widths against Tahoma's, read from its design units without rendering anything.
stand_in::WidthComparison CompareWithTahoma(FT_Face face, bool has_unicode_map) {
  return stand_in::WidthComparison([&](char32_t c) -> std::optional<double> {
    const FT_UInt index = has_unicode_map ? FT_Get_Char_Index(face, c) : 0;
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return std::nullopt;
    return static_cast<double>(face->glyph->advance.x) / face->units_per_EM;
  });
}

// A face that opened, and how it compares with Tahoma when it is not Tahoma.
struct OpenedFace {
  FT_Face face = nullptr;
  FaceCandidate candidate;
  bool tahoma = false;
  bool has_unicode_map = false;
};

// Opens a candidate as a scalable face; null (and a note in `tried`) when it does not open.
// The face file read a piece at a time as FreeType asks for it. FreeType would otherwise map the whole file,
// and every page of it would count in the program's memory; read, only the tables it keeps are held.
unsigned long ReadFace(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  const int fd = static_cast<int>(stream->descriptor.value);
  // A seek alone (count 0) succeeds when the offset lies within the file.
  if (count == 0) return offset <= stream->size ? 0 : 1;
  unsigned long done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<unsigned long>(n);
  }
  return done;
}

void CloseFace(FT_Stream stream) {
  close(static_cast<int>(stream->descriptor.value));
  delete stream;
}

FT_Face OpenFace(FT_Library library, const FaceCandidate& candidate, std::string& tried) {
  if (!tried.empty()) tried += "; ";
  tried += candidate.path + " (" + candidate.origin + ")";
  FT_Face face = nullptr;
  const int fd = open(candidate.path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    tried += ": cannot open";
    return nullptr;
  }
  // Owned by the face from here on: FreeType calls CloseFace when the face goes, or when opening fails.
  auto* stream = new FT_StreamRec{};
  stream->size = static_cast<unsigned long>(info.st_size);
  stream->descriptor.value = fd;
  stream->read = ReadFace;
  stream->close = CloseFace;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = stream;
  if (FT_Open_Face(library, &args, candidate.index, &face) != 0) {
    tried += ": cannot open";
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    tried += ": not scalable";
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

std::string FixedDecimals(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

FreeTypeEngine::FreeTypeEngine(const std::vector<FaceCandidate>& candidates,
                               const std::function<std::vector<FaceCandidate>()>& stand_ins) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    description_ = "no face (FreeType failed to start)";
    return;
  }
  library_ = library;

  // The first Tahoma wins at once; every other face that opens is offered as a stand-in, and the one
  // chosen so far is kept open while the search goes on.
  std::string tried;
  OpenedFace best;
  stand_in::Chooser choice;
  std::vector<FaceCandidate> seen;
  const auto consider = [&](const std::vector<FaceCandidate>& list) {
    for (const FaceCandidate& candidate : list) {
      if (best.tahoma) return;
      bool repeated = false;
      for (const FaceCandidate& earlier : seen) {
        repeated = repeated || (earlier.path == candidate.path && earlier.index == candidate.index);
      }
      if (repeated) continue;
      seen.push_back(candidate);
      FT_Face face = OpenFace(library, candidate, tried);
      if (face == nullptr) continue;
      OpenedFace opened{face, candidate, IsTahoma(face), FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0};
      if (!opened.tahoma) tried += ": not Tahoma";
      if (opened.tahoma || choice.Offer(CompareWithTahoma(face, opened.has_unicode_map))) {
        if (best.face != nullptr) FT_Done_Face(best.face);
        best = std::move(opened);
      } else {
        FT_Done_Face(face);
      }
    }
  };
  consider(candidates);
  if (!best.tahoma && stand_ins) consider(stand_ins());
  if (best.face == nullptr) {
    description_ = tried.empty() ? "no face (nothing to try)" : "no face (tried " + tried + ")";
    return;
  }

  face_ = best.face;
  tahoma_ = best.tahoma;
  has_unicode_map_ = best.has_unicode_map;
  units_per_em_ = face_->units_per_EM;
  family_ = face_->family_name != nullptr ? face_->family_name : "";
  const std::string style = face_->style_name != nullptr ? face_->style_name : "";
  description_ = family_ + (style.empty() ? "" : " " + style) + " from " + best.candidate.path + " (" +
                 best.candidate.origin + ")";
  if (!tahoma_) {
    stand_in_factor_ = choice.Factor();
    description_ += ", standing in for Tahoma: widths x" + FixedDecimals(stand_in_factor_, 3) + ", " +
                    std::to_string(choice.Widths().Missing()) + " characters missing; tried " + tried;
    return;
  }
  // Windows sizes a TrueType text cell by the OS/2 table's usWinAscent and usWinDescent. FreeType
  // reports a missing OS/2 table as null or, for some fonts, as version 0xFFFF.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFFu && (os2->usWinAscent != 0 || os2->usWinDescent != 0)) {
    ascent_units_ = os2->usWinAscent;
    descent_units_ = os2->usWinDescent;
  } else {
    ascent_units_ = face_->ascender;
    descent_units_ = -static_cast<long>(face_->descender);
  }
}

FreeTypeEngine::~FreeTypeEngine() {
  sizes_.clear();
  if (face_ != nullptr) FT_Done_Face(face_);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

FontMetrics FreeTypeEngine::Metrics(int em_pixels) {
  FontMetrics metrics;
  if (face_ == nullptr || !UsableEm(em_pixels)) return metrics;
  if (!tahoma_) return tahoma::CellMetrics(em_pixels);
  metrics.ascent = tahoma::ScaleToPixels(ascent_units_, em_pixels, units_per_em_);
  metrics.descent = tahoma::ScaleToPixels(descent_units_, em_pixels, units_per_em_);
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
  if (!tahoma_) return RenderStandIn(em_pixels, codepoint);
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

GlyphImage FreeTypeEngine::RenderStandIn(int em_pixels, char32_t codepoint) {
  GlyphImage image;
  if (selected_em_ != em_pixels) {
    if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(em_pixels)) != 0) return image;
    selected_em_ = em_pixels;
  }
  const FT_UInt index = has_unicode_map_ ? FT_Get_Char_Index(face_, codepoint) : 0;
  if (FT_Load_Glyph(face_, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return image;
  const FT_GlyphSlot slot = face_->glyph;
  const double face_advance = slot->linearHoriAdvance / 65536.0;
  image.advance = stand_in::Advance(codepoint, em_pixels, face_advance, stand_in_factor_);
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points == 0 || image.advance <= 0)
    return image;

  FT_BBox box;
  FT_Outline_Get_BBox(&slot->outline, &box);
  const stand_in::InkBox ink{box.xMin / 64.0, box.xMax / 64.0, box.yMin / 64.0, box.yMax / 64.0};
  if (ink.Empty()) return image;
  const FontMetrics cell = tahoma::CellMetrics(em_pixels);
  const stand_in::GlyphFit fit = stand_in::FitGlyph(face_advance, ink, image.advance, cell, stand_in_factor_);
  FT_Matrix scale{static_cast<FT_Fixed>(std::lround(fit.x_scale * 65536)), 0, 0,
                  static_cast<FT_Fixed>(std::lround(fit.y_scale * 65536))};
  FT_Outline_Transform(&slot->outline, &scale);
  FT_Outline_Translate(&slot->outline, static_cast<FT_Pos>(std::lround(fit.x_shift * 64)), 0);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return image;
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  CopyCoverage(library_, slot->bitmap, image);
  stand_in::KeepInside(image, cell);
  return image;
}

}  // namespace forms::text
