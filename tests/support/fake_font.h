// A font engine with simple, exact glyphs, so that canvas tests do not depend on the machine's fonts.
// Every glyph is 6 pixels wide in advance; a letter is a solid 4 × 7 block standing on the baseline at
// pen + 1; a space has no picture. Ascent 8, descent 3, so a text cell is 11 pixels high.
#pragma once

#include "forms/core/font_engine.h"

namespace testing_support {

class FakeFontEngine : public forms::FontEngine {
 public:
  static constexpr int kAdvance = 6;
  static constexpr int kAscent = 8;
  static constexpr int kDescent = 3;

  FakeFontEngine() {
    block_.advance = kAdvance;
    block_.left = 1;
    block_.top = 7;
    block_.width = 4;
    block_.height = 7;
    block_.coverage.assign(4 * 7, 255);
    space_.advance = kAdvance;
  }
  forms::FontMetrics Metrics(int) override { return {kAscent, kDescent}; }
  const forms::GlyphImage& Glyph(int, char32_t codepoint) override {
    return codepoint == U' ' ? space_ : block_;
  }

 private:
  forms::GlyphImage block_;
  forms::GlyphImage space_;
};

}  // namespace testing_support
