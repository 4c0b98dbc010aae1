#include "forms/web/web_font_engine.h"

#include "forms/web/browser.h"

namespace forms::web {
namespace {

bool UsableEm(int em_pixels) { return em_pixels > 0 && em_pixels <= 2048; }

// The page looks for the face while the program loads; text waits for it.
void AwaitFace() {
  static bool settled = false;
  if (!settled) forms_web_wait_face();
  settled = true;
}

}  // namespace

FontMetrics BrowserFontEngine::Metrics(int em_pixels) {
  if (!UsableEm(em_pixels)) return {};
  auto [it, added] = metrics_.try_emplace(em_pixels);
  if (added) {
    AwaitFace();
    int32_t m[2] = {};
    forms_web_font_metrics(em_pixels, m);
    it->second = {m[0], m[1]};
  }
  return it->second;
}

const GlyphImage& BrowserFontEngine::Glyph(int em_pixels, char32_t codepoint) {
  if (!UsableEm(em_pixels)) return empty_glyph_;
  const uint64_t key = (static_cast<uint64_t>(em_pixels) << 32) | codepoint;
  auto [it, added] = glyphs_.try_emplace(key);
  if (added) {
    AwaitFace();
    int32_t info[5] = {};
    forms_web_render_glyph(em_pixels, static_cast<uint32_t>(codepoint), info);
    GlyphImage& glyph = it->second;
    glyph.advance = info[0];
    glyph.left = info[1];
    glyph.top = info[2];
    glyph.width = info[3];
    glyph.height = info[4];
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
    if (!glyph.coverage.empty()) forms_web_glyph_coverage(glyph.coverage.data());
  }
  return it->second;
}

}  // namespace forms::web

namespace forms {

FontEngine& DefaultFontEngine() {
  // Never destroyed: windows may still be painted while static objects are torn down.
  static FontEngine* const engine = new web::BrowserFontEngine;
  return *engine;
}

// The page loads the face before the program starts; nothing is left to prepare.
void PrepareDefaultFontEngine() {}

}  // namespace forms
