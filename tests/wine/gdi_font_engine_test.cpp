// The GDI text engine: metrics, glyph pictures and advances, against GDI's own measuring.
#include "forms/win32/gdi_font_engine.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/text_policy/tahoma_metrics.h"

namespace {

using forms::GlyphImage;
using forms::win32::GdiFontEngine;

// The em heights the programs draw with: 8, 20, 26, 36 and 54 points at 96 dots per inch.
constexpr int kProgramEms[] = {11, 27, 35, 48, 72};

// GDI's own width of a text in the engine's font, for comparison.
int GdiTextWidth(int em, const std::wstring& text) {
  HDC dc = CreateCompatibleDC(nullptr);
  // A negative height asks GDI for a character (em) height of `em` pixels rather than a cell
  // height. The test therefore builds its own Tahoma at the same size the engine is asked for,
  // without going through the engine.
  HFONT font = CreateFontW(-em, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  // The previous object goes back into the DC before the font is deleted, because a font still
  // selected into a DC must not be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  return size.cx;
}

TEST(GdiFontEngine, DrawsWithTahoma) {
  GdiFontEngine engine;
  // FaceName reports the face GDI actually gave. When it is not Tahoma, the streamed message names
  // the likely cause.
  EXPECT_EQ(engine.FaceName(27), "Tahoma") << "the Windows fonts (or Wine's Tahoma) are not installed";
}

TEST(GdiFontEngine, LineHeightGrowsWithTheEmHeight) {
  GdiFontEngine engine;
  int previous = 0;
  for (const int em : kProgramEms) {
    const auto metrics = engine.Metrics(em);
    EXPECT_GT(metrics.ascent, 0) << em;
    EXPECT_GT(metrics.descent, 0) << em;
    // The line height must be at least the em. It must also grow strictly along kProgramEms, whose
    // values rise; `previous` starts at 0, so the first em only needs a positive height.
    EXPECT_GE(metrics.LineHeight(), em) << em;
    EXPECT_GT(metrics.LineHeight(), previous) << em;
    previous = metrics.LineHeight();
  }
}

TEST(GdiFontEngine, AdvancesAddUpToGdisOwnTextWidths) {
  GdiFontEngine engine;
  const std::wstring texts[] = {L"       GAME     ", L" Enter - GAME ", L"НЕ СХОДИЛ", L"0123456789", L"<=>*"};
  for (const int em : kProgramEms) {
    for (const std::wstring& text : texts) {
      int width = 0;
      // Per-character advances, summed, must equal GDI's extent for the whole string at every em.
      // The texts mix runs of spaces, Cyrillic, digits and symbols, all within 16 bits, so the
      // cast to char32_t keeps each code point.
      for (const wchar_t c : text) width += engine.Glyph(em, static_cast<char32_t>(c)).advance;
      EXPECT_EQ(width, GdiTextWidth(em, text)) << "em " << em;
    }
  }
}

TEST(GdiFontEngine, GlyphPicturesAreUnpaddedRowsOfFullCoverage) {
  GdiFontEngine engine;
  for (const int em : kProgramEms) {
    // A lower-case L of Tahoma is one upright stem: every row has its ink in the same columns.
    // Rows read with the wrong padding would shear it.
    const GlyphImage& stem = engine.Glyph(em, U'l');
    ASSERT_GT(stem.width, 0) << em;
    ASSERT_GT(stem.height, 0) << em;
    // Coverage holds exactly one byte per pixel, width times height, with rows packed back to
    // back.
    ASSERT_EQ(stem.coverage.size(), static_cast<size_t>(stem.width) * stem.height) << em;
    const auto row = [&](int y) {
      return std::vector<uint8_t>(stem.coverage.begin() + y * stem.width,
                                  stem.coverage.begin() + (y + 1) * stem.width);
    };
    // Every row except the first and last must equal the middle row byte for byte. Rows read with
    // a wrong stride would drift sideways and fail here.
    for (int y = 1; y < stem.height - 1; ++y) EXPECT_EQ(row(y), row(stem.height / 2)) << "em " << em << " row " << y;
    // It stands on the baseline and reaches up to about the ascender height.
    EXPECT_EQ(stem.top, stem.height) << em;
    EXPECT_GT(stem.top, em / 2) << em;
    EXPECT_GE(stem.left, 0) << em;
    // The last inked column, left + width - 1, must lie before the pen's next position.
    EXPECT_GT(stem.advance, stem.left + stem.width - 1) << em;
    // From 27 pixels up the stem is wider than a pixel, so its middle is fully covered: 64 of 64 became
    // 255.
    uint8_t darkest = 0;
    for (const uint8_t c : stem.coverage) darkest = std::max(darkest, c);
    // Below 27 pixels the stem may be narrower than a pixel and never reach full coverage, so
    // there only more than 128 is required.
    if (em >= 27) {
      EXPECT_EQ(darkest, 255) << em;
    }
    EXPECT_GT(darkest, 128) << em;
  }
}

TEST(GdiFontEngine, ASpaceMovesThePenAndHasNoPicture) {
  GdiFontEngine engine;
  for (const int em : kProgramEms) {
    const GlyphImage& space = engine.Glyph(em, U' ');
    // A space must still move the pen, but it yields an empty picture: zero width, zero height and
    // no coverage bytes.
    EXPECT_GT(space.advance, 0) << em;
    EXPECT_EQ(space.width, 0) << em;
    EXPECT_EQ(space.height, 0) << em;
    EXPECT_TRUE(space.coverage.empty()) << em;
  }
}

TEST(GdiFontEngine, DescendersReachBelowTheBaseline) {
  GdiFontEngine engine;
  const GlyphImage& descender = engine.Glyph(35, U'Д');
  // A height greater than top means rows below the baseline. Their depth, height - top, must fit
  // within the font's descent.
  EXPECT_GT(descender.height, descender.top) << "the Cyrillic De has feet below the baseline";
  EXPECT_LE(descender.height - descender.top, engine.Metrics(35).descent);
}

TEST(GdiFontEngine, AStandInTakesTahomasCellsAndKeepsItsInkInside) {
  // Wine offers the system's fonts to its programs.
  GdiFontEngine engine({L"DejaVu Sans"});
  ASSERT_EQ(engine.FaceName(27), "DejaVu Sans")
      << "this test needs DejaVu Sans (Debian: fonts-dejavu-core, which scripts/setup.sh installs)";
  EXPECT_FALSE(engine.DrawsTahoma());
  const std::wstring texts[] = {L"     Z   X   C                                       1   2   3 ",
                                L" Enter - GAME ",
                                L"НЕ СХОДИЛ",
                                L"  КАМЕНЬ  ",
                                L"НОЖНИЦЫ",
                                L"0123456789",
                                L"<=>*"};
  for (const int em : kProgramEms) {
    const forms::FontMetrics cell = engine.Metrics(em);
    // Even with DejaVu drawing, the cell's ascent and descent are Tahoma's for the same em.
    EXPECT_EQ(cell.ascent, forms::tahoma::CellMetrics(em).ascent) << em;
    EXPECT_EQ(cell.descent, forms::tahoma::CellMetrics(em).descent) << em;
    for (const std::wstring& text : texts) {
      for (const wchar_t c : text) {
        const GlyphImage& glyph = engine.Glyph(em, static_cast<char32_t>(c));
        // Each advance is Tahoma's advance in font units scaled to `em` pixels. AdvanceUnits is
        // dereferenced directly, so every character in the texts must have a Tahoma advance.
        EXPECT_EQ(glyph.advance,
                  forms::tahoma::ScaleToPixels(*forms::tahoma::AdvanceUnits(static_cast<char32_t>(c)), em))
            << "em " << em << " U+" << std::hex << static_cast<unsigned>(c);
        // Glyphs without a picture, such as spaces, are only checked for their advance.
        if (glyph.coverage.empty()) continue;
        EXPECT_GE(glyph.left, 0) << "em " << em << " U+" << std::hex << static_cast<unsigned>(c);
        EXPECT_LE(glyph.left + glyph.width, glyph.advance)
            << "em " << em << " U+" << std::hex << static_cast<unsigned>(c);
        EXPECT_LE(glyph.top, cell.ascent) << "em " << em << " U+" << std::hex << static_cast<unsigned>(c);
        EXPECT_LE(glyph.height - glyph.top, cell.descent)
            << "em " << em << " U+" << std::hex << static_cast<unsigned>(c);
      }
    }
  }
  EXPECT_GT(engine.Glyph(27, U'Ж').coverage.size(), 0u) << "DejaVu Sans has Cyrillic";
}

TEST(GdiFontEngine, RenderedGlyphsAreKeptAndUnusableHeightsDrawNothing) {
  GdiFontEngine engine;
  // Glyph returns a reference. The same address after rendering other ems and characters shows
  // that stored glyphs do not move when more are added.
  const GlyphImage& first = engine.Glyph(27, U'Ж');
  engine.Glyph(35, U'Ж');
  engine.Glyph(27, U'ж');
  EXPECT_EQ(&engine.Glyph(27, U'Ж'), &first);
  // An em of 0, a negative em and 2049 all count as unusable: they give a zero line height and an
  // empty glyph with no advance.
  for (const int em : {0, -11, 2049}) {
    EXPECT_EQ(engine.Metrics(em).LineHeight(), 0) << em;
    EXPECT_EQ(engine.Glyph(em, U'A').advance, 0) << em;
    EXPECT_TRUE(engine.Glyph(em, U'A').coverage.empty()) << em;
  }
  // A code point above 0xFFFF gets no advance.
  EXPECT_EQ(engine.Glyph(27, U'\U0001F600').advance, 0) << "beyond 16 bits";
}

}  // namespace
