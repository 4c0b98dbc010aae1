#include "forms/win32/gdi_font_engine.h"

#include "forms/win32/wide_text.h"

namespace forms::win32 {
namespace {

constexpr int kMaxEmPixels = 2048;

bool UsableEm(int em_pixels) { return em_pixels > 0 && em_pixels <= kMaxEmPixels; }

// GetGlyphOutlineW's transformation: none.
constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// GGO_GRAY8_BITMAP gives 0..64.
constexpr unsigned kTopGrayLevel = 64;

}  // namespace

GdiFontEngine::GdiFontEngine() : dc_(CreateCompatibleDC(nullptr)) {}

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
  // A negative height asks for the em height (the character height without internal leading).
  size->font = CreateFontW(-em_pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  if (size->font != nullptr) {
    SelectObject(dc_, size->font);
    TEXTMETRICW metrics{};
    if (GetTextMetricsW(dc_, &metrics)) {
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
  GLYPHMETRICS metrics{};
  const DWORD bytes = GetGlyphOutlineW(dc_, character, GGO_GRAY8_BITMAP, &metrics, 0, nullptr, &kIdentity);
  if (bytes == GDI_ERROR) {
    // No picture to be had; the pen still moves as GDI would move it.
    if (GetGlyphOutlineW(dc_, character, GGO_METRICS, &metrics, 0, nullptr, &kIdentity) != GDI_ERROR) {
      image.advance = metrics.gmCellIncX;
    }
    return image;
  }
  image.advance = metrics.gmCellIncX;
  // A glyph without ink reports no bytes (and a 1 × 1 black box, which is not drawn).
  if (bytes == 0) return image;
  std::vector<uint8_t> buffer(bytes);
  if (GetGlyphOutlineW(dc_, character, GGO_GRAY8_BITMAP, &metrics, bytes, buffer.data(), &kIdentity) == GDI_ERROR) {
    return image;
  }
  const int width = static_cast<int>(metrics.gmBlackBoxX);
  const int height = static_cast<int>(metrics.gmBlackBoxY);
  // Rows are padded to whole 32-bit words.
  const size_t pitch = (static_cast<size_t>(width) + 3) & ~size_t{3};
  if (width <= 0 || height <= 0 || pitch * static_cast<size_t>(height) > buffer.size()) return image;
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
  return image;
}

std::string GdiFontEngine::FaceName(int em_pixels) {
  SizeCache* size = CacheFor(em_pixels);
  if (size == nullptr || size->font == nullptr) return {};
  SelectObject(dc_, size->font);
  wchar_t face[LF_FACESIZE] = {};
  if (GetTextFaceW(dc_, LF_FACESIZE, face) <= 0) return {};
  face[LF_FACESIZE - 1] = L'\0';
  return Narrow(face);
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
