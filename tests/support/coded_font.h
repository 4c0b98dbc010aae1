// A font engine whose every character has a glyph of its own, and the reader that tells the characters
// back from a frame: for checks that a text is drawn as itself, where a face whose letters all look alike
// would let "Ok" pass for "OK".
//
// The measures are FakeFontEngine's (advance 6, ascent 8, descent 3), so layouts come out the same. Each
// glyph but the space is a 4 × 7 block at pen + 1 standing on the baseline: its top row is solid, and the
// six rows below spell the code point's low 24 bits, four a row, least significant first, left to right.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <string_view>

#include "forms/core/ansi_string.h"
#include "forms/core/font_engine.h"
#include "forms/core/frame.h"
#include "tests/support/fake_font.h"

namespace testing_support {

class CodedFontEngine : public forms::FontEngine {
 public:
  static constexpr int kAdvance = FakeFontEngine::kAdvance;
  static constexpr int kAscent = FakeFontEngine::kAscent;
  static constexpr int kDescent = FakeFontEngine::kDescent;
  static constexpr int kGlyphWidth = 4;
  static constexpr int kGlyphHeight = 7;

  forms::FontMetrics Metrics(int) override { return {kAscent, kDescent}; }

  const forms::GlyphImage& Glyph(int, char32_t codepoint) override {
    auto found = glyphs_.find(codepoint);
    if (found != glyphs_.end()) return found->second;
    forms::GlyphImage glyph;
    glyph.advance = kAdvance;
    if (codepoint != U' ') {
      glyph.left = 1;
      glyph.top = kGlyphHeight;
      glyph.width = kGlyphWidth;
      glyph.height = kGlyphHeight;
      glyph.coverage.assign(kGlyphWidth * kGlyphHeight, 0);
      for (int i = 0; i < kGlyphWidth * kGlyphHeight; ++i) {
        const bool lit = i < kGlyphWidth || ((codepoint >> (i - kGlyphWidth)) & 1) != 0;
        glyph.coverage[static_cast<size_t>(i)] = lit ? 255 : 0;
      }
    }
    return glyphs_.emplace(codepoint, std::move(glyph)).first->second;
  }

  // The text drawn in `ink` from the pen position `x` along the text cell whose top is `top`, one
  // character an advance up to `right`: a slot without ink is a space, a slot whose top row is not solid
  // '?'. Trailing spaces are dropped.
  static std::u32string Read(const forms::Frame& frame, int x, int top, int right, forms::Pixel ink) {
    std::u32string text;
    const int glyph_top = top + kAscent - kGlyphHeight;
    for (int pen = x; pen + kAdvance <= right; pen += kAdvance) {
      const auto lit = [&](int i) {
        const int px = pen + 1 + i % kGlyphWidth, py = glyph_top + i / kGlyphWidth;
        return frame.Bounds().Contains(px, py) && frame.At(px, py) == ink;
      };
      char32_t codepoint = 0;
      bool any = false, top_row = true;
      for (int i = 0; i < kGlyphWidth * kGlyphHeight; ++i) {
        any = any || lit(i);
        if (i < kGlyphWidth) {
          top_row = top_row && lit(i);
        } else if (lit(i)) {
          codepoint |= char32_t{1} << (i - kGlyphWidth);
        }
      }
      text += !any ? U' ' : top_row ? codepoint : U'?';
    }
    text.erase(text.find_last_not_of(U' ') + 1);
    return text;
  }

  // The text drawn in `ink` within `area`, read from the first glyph's place: the leftmost and topmost
  // pixels of ink there.
  static std::u32string ReadWithin(const forms::Frame& frame, const forms::Rect& area, forms::Pixel ink) {
    int left = area.Right, top = area.Bottom;
    for (int y = area.Top; y < area.Bottom; ++y) {
      for (int x = area.Left; x < area.Right; ++x) {
        if (frame.Bounds().Contains(x, y) && frame.At(x, y) == ink) {
          left = std::min(left, x);
          top = std::min(top, y);
        }
      }
    }
    if (left == area.Right) return {};
    return Read(frame, left - 1, top - (kAscent - kGlyphHeight), area.Right, ink);
  }

  // A UTF-8 text as the characters Read gives back.
  static std::u32string Characters(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) out += forms::NextCodePoint(utf8, i);
    return out;
  }

 private:
  std::map<char32_t, forms::GlyphImage> glyphs_;
};

}  // namespace testing_support
