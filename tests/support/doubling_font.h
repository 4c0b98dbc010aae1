// A font engine whose text at twice an em height is exactly the 2 × 2 enlargement of the text at that em
// height: every measure at an even em is twice the measure at half of it. Whole screens drawn with it at a
// scale of 2 can then be compared pixel for pixel with the same screens at 96 dpi, enlarged.
//
// At an odd em e: advance (e + 1) / 2, ascent e - e / 4, descent e / 4 + 1; each glyph but the space is a
// solid block from pen + 1, as wide as the advance less 2 and two thirds of the ascent tall, standing on
// the baseline.
#pragma once

#include <map>
#include <utility>

#include "forms/core/font_engine.h"

namespace testing_support {

class DoublingFontEngine : public forms::FontEngine {
 public:
  forms::FontMetrics Metrics(int em) override {
    if (em <= 0) return {};
    if (em % 2 == 0) {
      const forms::FontMetrics half = Metrics(em / 2);
      return {2 * half.ascent, 2 * half.descent};
    }
    return {em - em / 4, em / 4 + 1};
  }

  const forms::GlyphImage& Glyph(int em, char32_t codepoint) override {
    const bool space = codepoint == U' ';
    auto found = glyphs_.find({em, space});
    if (found == glyphs_.end()) found = glyphs_.emplace(std::pair{em, space}, Make(em, space)).first;
    return found->second;
  }

 private:
  forms::GlyphImage Make(int em, bool space) {
    forms::GlyphImage glyph;
    if (em <= 0) return glyph;
    if (em % 2 == 0) {
      const forms::GlyphImage& half = Glyph(em / 2, space ? U' ' : U'x');
      glyph.advance = 2 * half.advance;
      glyph.left = 2 * half.left;
      glyph.top = 2 * half.top;
      glyph.width = 2 * half.width;
      glyph.height = 2 * half.height;
    } else {
      glyph.advance = (em + 1) / 2;
      if (space) return glyph;
      glyph.left = 1;
      glyph.width = glyph.advance > 2 ? glyph.advance - 2 : 1;
      glyph.height = (em - em / 4) * 2 / 3 > 0 ? (em - em / 4) * 2 / 3 : 1;
      glyph.top = glyph.height;
    }
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.height, 255);
    return glyph;
  }

  std::map<std::pair<int, bool>, forms::GlyphImage> glyphs_;  // node-based: references stay valid
};

}  // namespace testing_support
