#include "forms/win32/gdi_font_engine.h"

#include <cmath>
#include <optional>

#include "forms/text_policy/stand_in_choice.h"
#include "forms/text_policy/stand_in_fit.h"
#include "forms/text_policy/tahoma_metrics.h"
#include "forms/win32/wide_text.h"

namespace forms::win32 {
namespace {

constexpr int kMaxEmPixels = 2048;

bool UsableEm(int em_pixels) { return em_pixels > 0 && em_pixels <= kMaxEmPixels; }

// GetGlyphOutlineW's transformation: none.
constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// GGO_GRAY8_BITMAP gives 0..64.
constexpr unsigned kTopGrayLevel = 64;

// The em height at which a face is asked which one it is.
constexpr int kProbeEm = 32;

HFONT CreateFace(int em_pixels, const std::wstring& face) {
  // A negative height asks for the em height (the character height without internal leading).
  return CreateFontW(-em_pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// The name of the face selected into `dc`; empty when GDI gives none.
std::wstring TextFace(HDC dc) {
  wchar_t face[LF_FACESIZE] = {};
  if (GetTextFaceW(dc, LF_FACESIZE, face) <= 0) return {};
  face[LF_FACESIZE - 1] = L'\0';
  return face;
}

bool SameFace(const std::wstring& a, const std::wstring& b) {
  return lstrcmpiW(a.c_str(), b.c_str()) == 0;
}

// The face GDI gives for a requested face name.
std::wstring ActualFace(HDC dc, const std::wstring& requested) {
  HFONT font = CreateFace(kProbeEm, requested);
  if (font == nullptr) return {};
  const HGDIOBJ old = SelectObject(dc, font);
  std::wstring actual = TextFace(dc);
  SelectObject(dc, old);
  DeleteObject(font);
  return actual;
}

// A face's advance widths against Tahoma's, read at its design size (em height = units per em), where
// GDI's widths are its design units; nothing for a face without outlines, which cannot be scaled.
std::optional<stand_in::WidthComparison> CompareWithTahoma(HDC dc, const std::wstring& face) {
  HFONT probe = CreateFace(kProbeEm, face);
  if (probe == nullptr) return std::nullopt;
  HGDIOBJ old = SelectObject(dc, probe);
  const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
  std::vector<unsigned char> buffer(size);
  auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
  const int units = size >= sizeof(OUTLINETEXTMETRICW) && GetOutlineTextMetricsW(dc, size, outline) != 0
                        ? static_cast<int>(outline->otmEMSquare)
                        : 0;
  SelectObject(dc, old);
  DeleteObject(probe);
  if (units <= 0 || units > 16384) return std::nullopt;

  HFONT design = CreateFace(units, face);
  if (design == nullptr) return std::nullopt;
  old = SelectObject(dc, design);
  stand_in::WidthComparison comparison([&](char32_t c) -> std::optional<double> {
    const wchar_t character = static_cast<wchar_t>(c);
    WORD index = 0;
    if (GetGlyphIndicesW(dc, &character, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR ||
        index == 0xFFFF) {
      return std::nullopt;
    }
    GLYPHMETRICS metrics{};
    if (GetGlyphOutlineW(dc, static_cast<UINT>(c), GGO_METRICS, &metrics, 0, nullptr, &kIdentity) ==
        GDI_ERROR) {
      return std::nullopt;
    }
    return static_cast<double>(metrics.gmCellIncX) / units;
  });
  SelectObject(dc, old);
  DeleteObject(design);
  return comparison;
}

FIXED ToFixed(double value) {
  const long fixed = std::lround(value * 65536);
  return {static_cast<WORD>(fixed & 0xFFFF), static_cast<short>(fixed >> 16)};
}

// Renders `character` of the font selected into `dc` through `matrix` into `image` (its picture and
// place; not its advance), and gives GDI's metrics of the transformed glyph. False when GDI has no picture
// for it; a glyph without ink has an empty picture.
bool RenderGray(HDC dc, UINT character, const MAT2& matrix, GLYPHMETRICS& metrics, GlyphImage& image) {
  const DWORD bytes = GetGlyphOutlineW(dc, character, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &matrix);
  if (bytes == GDI_ERROR) return false;
  // A glyph without ink reports no bytes (and a 1 × 1 black box, which is not drawn).
  if (bytes == 0) return true;
  std::vector<uint8_t> buffer(bytes);
  if (GetGlyphOutlineW(dc, character, GGO_GRAY8_BITMAP, &metrics, bytes, buffer.data(), &matrix) ==
      GDI_ERROR) {
    return true;
  }
  const int width = static_cast<int>(metrics.gmBlackBoxX);
  const int height = static_cast<int>(metrics.gmBlackBoxY);
  // Rows are padded to whole 32-bit words.
  const size_t pitch = (static_cast<size_t>(width) + 3) & ~size_t{3};
  if (width <= 0 || height <= 0 || pitch * static_cast<size_t>(height) > buffer.size()) return true;
  image.left = metrics.gmptGlyphOrigin.x;
  image.top = metrics.gmptGlyphOrigin.y;
  image.width = width;
  image.height = height;
  image.coverage.resize(static_cast<size_t>(width) * height);
  uint8_t* out = image.coverage.data();
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = buffer.data() + pitch * static_cast<size_t>(y);
    for (int x = 0; x < width; ++x) {
      const unsigned level = row[x] < kTopGrayLevel ? row[x] : kTopGrayLevel;
      *out++ = static_cast<uint8_t>((level * 255 + kTopGrayLevel / 2) / kTopGrayLevel);
    }
  }
  return true;
}

std::vector<std::wstring> TahomaThenStandIns() {
  std::vector<std::wstring> faces = {L"Tahoma"};
  for (const char* family : stand_in::kFamilies) faces.push_back(Widen(family));
  return faces;
}

}  // namespace

GdiFontEngine::GdiFontEngine() : GdiFontEngine(TahomaThenStandIns()) {}

GdiFontEngine::GdiFontEngine(const std::vector<std::wstring>& faces) : dc_(CreateCompatibleDC(nullptr)) {
  if (dc_ == nullptr) return;
  // The first Tahoma wins at once; otherwise each face GDI gives is offered as a stand-in, once.
  stand_in::Chooser choice;
  std::vector<std::wstring> seen;
  for (const std::wstring& requested : faces) {
    const std::wstring actual = ActualFace(dc_, requested);
    if (actual.empty()) continue;
    if (SameFace(actual, L"Tahoma")) {
      face_ = L"Tahoma";
      tahoma_ = true;
      return;
    }
    bool repeated = false;
    for (const std::wstring& earlier : seen) repeated = repeated || SameFace(earlier, actual);
    if (repeated) continue;
    seen.push_back(actual);
    std::optional<stand_in::WidthComparison> widths = CompareWithTahoma(dc_, actual);
    if (widths && choice.Offer(std::move(*widths))) {
      face_ = actual;
      tahoma_ = false;
      stand_in_factor_ = choice.Factor();
    }
  }
}

GdiFontEngine::~GdiFontEngine() {
  if (dc_ != nullptr) DeleteDC(dc_);
  for (const auto& size : sizes_) {
    if (size->font != nullptr) DeleteObject(size->font);
  }
}

GdiFontEngine::SizeCache* GdiFontEngine::CacheFor(int em_pixels) {
  if (!UsableEm(em_pixels) || dc_ == nullptr) return nullptr;
  if (last_size_ != nullptr && last_size_->em == em_pixels) return last_size_;
  for (const auto& size : sizes_) {
    if (size->em == em_pixels) return last_size_ = size.get();
  }
  auto size = std::make_unique<SizeCache>();
  size->em = em_pixels;
  size->font = CreateFace(em_pixels, face_);
  if (size->font != nullptr) {
    SelectObject(dc_, size->font);
    TEXTMETRICW metrics{};
    if (!tahoma_) {
      size->metrics = tahoma::CellMetrics(em_pixels);
    } else if (GetTextMetricsW(dc_, &metrics)) {
      size->metrics.ascent = static_cast<int>(metrics.tmAscent);
      size->metrics.descent = static_cast<int>(metrics.tmDescent);
    }
  }
  sizes_.push_back(std::move(size));
  return last_size_ = sizes_.back().get();
}

FontMetrics GdiFontEngine::Metrics(int em_pixels) {
  SizeCache* size = CacheFor(em_pixels);
  return size != nullptr ? size->metrics : FontMetrics{};
}

const GlyphImage& GdiFontEngine::Glyph(int em_pixels, char32_t codepoint) {
  SizeCache* size = CacheFor(em_pixels);
  if (size == nullptr || size->font == nullptr) return empty_glyph_;
  if (const auto found = size->glyphs.find(codepoint); found != size->glyphs.end()) return found->second;
  return size->glyphs.emplace(codepoint, Render(*size, codepoint)).first->second;
}

GlyphImage GdiFontEngine::Render(SizeCache& size, char32_t codepoint) {
  GlyphImage image;
  // The wide call takes one UTF-16 unit: characters beyond the Basic Multilingual Plane draw nothing
  // (the programs' code page 1251 has none).
  if (codepoint > 0xFFFF) return image;
  SelectObject(dc_, size.font);
  const UINT character = static_cast<UINT>(codepoint);
  if (!tahoma_) return RenderStandIn(size, character);
  GLYPHMETRICS metrics{};
  if (!RenderGray(dc_, character, kIdentity, metrics, image)) {
    // No picture to be had; the pen still moves as GDI would move it.
    if (GetGlyphOutlineW(dc_, character, GGO_METRICS, &metrics, 0, nullptr, &kIdentity) != GDI_ERROR) {
      image.advance = metrics.gmCellIncX;
    }
    return image;
  }
  image.advance = metrics.gmCellIncX;
  return image;
}

GlyphImage GdiFontEngine::RenderStandIn(SizeCache& size, UINT character) {
  GlyphImage image;
  GLYPHMETRICS metrics{};
  const bool measured =
      GetGlyphOutlineW(dc_, character, GGO_METRICS, &metrics, 0, nullptr, &kIdentity) != GDI_ERROR;
  const double face_advance = measured ? metrics.gmCellIncX : 0;
  image.advance = stand_in::Advance(character, size.em, face_advance, stand_in_factor_);
  GlyphImage plain;
  if (!measured || image.advance <= 0 || !RenderGray(dc_, character, kIdentity, metrics, plain) ||
      plain.coverage.empty()) {
    return image;
  }
  const stand_in::InkBox ink{static_cast<double>(plain.left), static_cast<double>(plain.left + plain.width),
                             static_cast<double>(plain.top - plain.height), static_cast<double>(plain.top)};
  const stand_in::GlyphFit fit =
      stand_in::FitGlyph(face_advance, ink, image.advance, size.metrics, stand_in_factor_);
  const MAT2 matrix = {ToFixed(fit.x_scale), {0, 0}, {0, 0}, ToFixed(fit.y_scale)};
  if (!RenderGray(dc_, character, matrix, metrics, image)) return image;
  image.left += static_cast<int>(std::lround(fit.x_shift));
  stand_in::KeepInside(image, size.metrics);
  return image;
}

std::string GdiFontEngine::FaceName(int em_pixels) {
  SizeCache* size = CacheFor(em_pixels);
  if (size == nullptr || size->font == nullptr) return {};
  SelectObject(dc_, size->font);
  return Narrow(TextFace(dc_));
}

}  // namespace forms::win32

namespace forms {

FontEngine& DefaultFontEngine() {
  // Never destroyed, as on the other platforms: windows may still be painted while static objects are
  // torn down at exit.
  static FontEngine* const engine = new win32::GdiFontEngine;
  return *engine;
}

// GDI finds its faces at once; there is nothing to start ahead of the first window.
void PrepareDefaultFontEngine() {}

}  // namespace forms
