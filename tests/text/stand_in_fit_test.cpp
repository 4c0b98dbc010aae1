// Tahoma's table and the rule that fits a stand-in face into Tahoma's cells, on their own.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <vector>

#include "forms/text_policy/stand_in_fit.h"
#include "forms/text_policy/tahoma_metrics.h"
#include "forms/freetype/font_locator.h"

namespace forms {
namespace {

// Checks the built-in Tahoma metrics against Wine's Tahoma file through FreeType. It checks the
// family name, units per em, and the OS/2 table's Windows ascent and descent. It then checks each
// entry of both advance tables.
TEST(TahomaTableTest, HoldsWhatWinesTahomaSays) {
  ASSERT_TRUE(std::filesystem::exists(text::kWineTahomaPath))
      << text::kWineTahomaPath << " is missing: this test needs Wine's Tahoma (Debian: fonts-wine, which "
      << "scripts/setup.sh installs)";
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, text::kWineTahomaPath, 0, &face), 0);
  ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
  EXPECT_STREQ(face->family_name, "Tahoma");
  EXPECT_EQ(face->units_per_EM, tahoma::kUnitsPerEm);
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  ASSERT_NE(os2, nullptr);
  EXPECT_EQ(os2->usWinAscent, tahoma::kWinAscent);
  EXPECT_EQ(os2->usWinDescent, tahoma::kWinDescent);
  // A glyph index of 0 means the face lacks the character, so the advance check below would be
  // meaningless.
  const auto check = [&](const auto& table) {
    for (const tahoma::CharAdvance& entry : table) {
      const FT_UInt index = FT_Get_Char_Index(face, entry.code_point);
      ASSERT_NE(index, 0u) << "U+" << std::hex << static_cast<unsigned>(entry.code_point);
      // FT_LOAD_NO_SCALE leaves the advance in font units, the same units the table stores.
      ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE), 0);
      EXPECT_EQ(face->glyph->advance.x, entry.units)
          << "U+" << std::hex << static_cast<unsigned>(entry.code_point);
    }
  };
  check(tahoma::kAdvances);
  check(tahoma::kLatinAdvances);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// The search finds every entry of the table, the first and the last too, and nothing between or beyond
// them. (The entries themselves are checked against the face above.)
TEST(TahomaTableTest, LooksUpEveryCharacterOfTheTablesAndNoOther) {
  // Both tables as one, in code point order: the code page's characters, then the Latin letters.
  std::vector<tahoma::CharAdvance> all(tahoma::kAdvances.begin(), tahoma::kAdvances.end());
  all.insert(all.end(), tahoma::kLatinAdvances.begin(), tahoma::kLatinAdvances.end());
  // Sorting the two tables together lets a neighbour check catch a code point listed in both and
  // find each gap that follows an entry.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.code_point < b.code_point; });
  for (size_t i = 0; i < all.size(); ++i) {
    const tahoma::CharAdvance& entry = all[i];
    ASSERT_TRUE(i == 0 || all[i - 1].code_point != entry.code_point) << "in both tables: U+" << std::hex
                                                                     << static_cast<unsigned>(entry.code_point);
    EXPECT_EQ(tahoma::AdvanceUnits(entry.code_point), std::optional<int>(entry.units))
        << "U+" << std::hex << static_cast<unsigned>(entry.code_point);
    const char32_t after = entry.code_point + 1;
    // The code point just after an entry is probed only where the next entry is not adjacent.
    // There it falls in a gap or past the end, so a search that overshoots would show up.
    if (i + 1 == all.size() || all[i + 1].code_point != after) {
      EXPECT_EQ(tahoma::AdvanceUnits(after), std::nullopt) << "U+" << std::hex << static_cast<unsigned>(after);
    }
  }
  // The probes cover the start of the range, a control character, letters outside both tables, a
  // character beyond the Basic Multilingual Plane, and a value beyond Unicode altogether.
  for (const char32_t absent : {U'\0', U'\x1F', U'Ђ', U'Ŋ', U'\U0001F600', char32_t{0xFFFFFFFF}}) {
    EXPECT_EQ(tahoma::AdvanceUnits(absent), std::nullopt) << "U+" << std::hex << static_cast<unsigned>(absent);
  }
}

// Font units to pixels: to the nearest whole pixel, halves away from zero.
TEST(TahomaTableTest, ScalesUnitsToTheNearestPixelHalvesAwayFromZero) {
  struct Case {
    long units;
    int em;
    long units_per_em;
    int pixels;
  };
  // For example, 1024 × 27 ÷ 2048 = 13.5 rounds to 14, and −3 ÷ 2 = −1.5 rounds to −2. Meanwhile 1
  // ÷ 3 ≈ 0.33 gives 0, and 0 units stay 0 whatever the size.
  const Case cases[] = {
      {1, 1, 2, 1},   {-1, 1, 2, -1}, {3, 1, 2, 2},   {-3, 1, 2, -2},  {1, 1, 3, 0},
      {2, 1, 3, 1},   {-2, 1, 3, -1}, {0, 72, 2048, 0}, {1024, 27, 2048, 14}, {2048, 27, 2048, 27},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tahoma::ScaleToPixels(c.units, c.em, c.units_per_em), c.pixels)
        << c.units << " × " << c.em << " ÷ " << c.units_per_em;
  }
}

// Compares a face's advances with Tahoma's over the table's characters, in ems (table units ÷
// 2048).
TEST(WidthComparisonTest, FactorIsTheMedianRatioAndMissingCharactersCountFirst) {
  // A face whose every character is 1.25 times Tahoma's but the space, twice as wide.
  const stand_in::WidthComparison wide([](char32_t c) -> std::optional<double> {
    const double tahoma = *tahoma::AdvanceUnits(c) / 2048.0;
    return c == U' ' ? tahoma * 2 : tahoma * 1.25;
  });
  EXPECT_EQ(wide.Missing(), 0);
  // Nearly every ratio is 1.25, so the median ignores the doubled space, and the factor is 1 ÷
  // 1.25 = 0.8.
  EXPECT_NEAR(wide.Factor(), 0.8, 1e-9);
  // The distance stays near log 1.25, hence the loose tolerance for the one outlier.
  EXPECT_NEAR(wide.Distance(), std::log(1.25), 0.01);

  const stand_in::WidthComparison exact([](char32_t c) -> std::optional<double> {
    if (c >= 0x400 && c < 0x500) return std::nullopt;  // no Cyrillic
    return *tahoma::AdvanceUnits(c) / 2048.0;
  });
  // Dropping U+0400 to U+04FF removes the table's Cyrillic entries; the remaining widths match
  // exactly, so the distance is 0.
  EXPECT_GT(exact.Missing(), 60);
  EXPECT_NEAR(exact.Distance(), 0, 1e-9);
  // The number of missing characters is compared before width, so a face with nothing missing but
  // wrong widths beats an exact face lacking Cyrillic.
  EXPECT_TRUE(wide.BetterThan(exact));
  EXPECT_FALSE(exact.BetterThan(wide));

  // With no character at all, the factor stays at 1, and such a face is not better even than one
  // missing many characters.
  const stand_in::WidthComparison nothing([](char32_t) { return std::nullopt; });
  EXPECT_EQ(nothing.Factor(), 1);
  EXPECT_FALSE(nothing.BetterThan(exact));
}

TEST(FitGlyphTest, ScalesAcrossWithinTheSpreadCentresAndKeepsTheInkInside) {
  // The cell has a 27-pixel ascent and a 6-pixel descent.
  const FontMetrics cell{27, 6};
  struct Row {
    const char* name;
    double face_advance;
    stand_in::InkBox ink;
    int slot;
    double factor;
    double x_scale, y_scale;
  };
  // Ink boxes are given as left, right, bottom, top. For example, slot 11 for advance 10 gives a
  // ratio of 1.1, which is inside the allowed spread. Slot 15 (1.5) is held down to 1.1 and slot 5
  // (0.5) is held up to 1 ÷ 1.1. Ink 12 wide in a 9-pixel slot narrows to 9 ÷ 12 = 0.75. A top of
  // 36 against an ascent of 27 scales height by 0.75, and a bottom of −12 against a descent of 6
  // scales it by 0.5.
  const Row rows[] = {
      {"the glyph's own ratio, inside the spread", 10, {1, 9, 0, 20}, 11, 1.0, 1.1, 1},
      {"a ratio beyond the spread is held to it", 10, {4, 6, 0, 20}, 15, 1.0, 1.1, 1},
      {"a ratio below the spread is held to it", 10, {4, 6, 0, 20}, 5, 1.0, 1 / 1.1, 1},
      {"ink wider than the slot is narrowed to it", 10, {-1, 11, 0, 20}, 9, 1.0, 0.75, 1},
      {"ink above the cell shrinks towards the baseline", 10, {1, 9, 0, 36}, 10, 1.0, 1, 0.75},
      {"ink below the cell shrinks as well", 10, {1, 9, -12, 20}, 10, 1.0, 1, 0.5},
      {"a glyph without advance takes the face's factor", 0, {-3, -1, 0, 20}, 4, 0.9, 0.9, 1},
  };
  for (const Row& row : rows) {
    const stand_in::GlyphFit fit = stand_in::FitGlyph(row.face_advance, row.ink, row.slot, cell, row.factor);
    EXPECT_NEAR(fit.x_scale, row.x_scale, 1e-9) << row.name;
    EXPECT_NEAR(fit.y_scale, row.y_scale, 1e-9) << row.name;
    // Whatever the row, the scaled and shifted ink must lie within the slot horizontally and
    // between −descent and ascent vertically.
    const double left = row.ink.left * fit.x_scale + fit.x_shift;
    const double right = row.ink.right * fit.x_scale + fit.x_shift;
    EXPECT_GE(left, -1e-9) << row.name;
    EXPECT_LE(right, row.slot + 1e-9) << row.name;
    EXPECT_LE(row.ink.top * fit.y_scale, cell.ascent + 1e-9) << row.name;
    EXPECT_GE(row.ink.bottom * fit.y_scale, -cell.descent - 1e-9) << row.name;
    // Centred in the slot where it fits there.
    if (row.face_advance > 0 && row.ink.left >= 0 && row.ink.right <= row.face_advance) {
      // Where the ink lies within the glyph's advance, the scaled advance sits in the middle of
      // the slot.
      EXPECT_NEAR(fit.x_shift, (row.slot - row.face_advance * fit.x_scale) / 2, 1e-9) << row.name;
    }
  }
}

// The picture is cut to columns from the pen (0) up to the advance, and to rows from the ascent
// down to the descent below the baseline.
TEST(KeepInsideTest, CutsThePictureToItsAdvanceAndTheCell) {
  const FontMetrics cell{5, 2};
  // A 6 × 9 picture of numbered pixels, one column left of the pen and reaching a row above the cell and
  // one below it.
  GlyphImage glyph;
  glyph.advance = 4;
  glyph.left = -1;
  glyph.top = 6;
  glyph.width = 6;
  glyph.height = 9;
  // Pixels are numbered from 1 in row-major order, so each value reveals the row and column it
  // came from.
  for (int i = 0; i < 54; ++i) glyph.coverage.push_back(static_cast<uint8_t>(i + 1));
  stand_in::KeepInside(glyph, cell);
  EXPECT_EQ(glyph.left, 0);
  EXPECT_EQ(glyph.top, 5);
  EXPECT_EQ(glyph.width, 4);
  EXPECT_EQ(glyph.height, 7);
  ASSERT_EQ(glyph.coverage.size(), 28u);
  EXPECT_EQ(glyph.coverage.front(), 1 + 6 + 1);  // row 1, column 1 of the original
  // The last kept pixel is row 7, column 4 of the original, the lowest row inside the 2-pixel
  // descent and the last column before the advance.
  EXPECT_EQ(glyph.coverage.back(), 1 + 7 * 6 + 4);

  GlyphImage outside = glyph;
  outside.left = 4;  // entirely right of its advance
  stand_in::KeepInside(outside, cell);
  // With nothing between the pen and the advance, the picture becomes empty instead of keeping
  // stray pixels.
  EXPECT_EQ(outside.width, 0);
  EXPECT_TRUE(outside.coverage.empty());
}

}  // namespace
}  // namespace forms
