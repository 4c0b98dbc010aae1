#include "forms/core/font_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/text_policy/tahoma_metrics.h"
#include "forms/freetype/default_engine.h"
#include "forms/freetype/font_locator.h"
#include "forms/freetype/freetype_engine.h"
#include "tiny_font.h"

namespace forms::text {
namespace {

using testing::TempFile;
using testing::TinyFont;
using testing::TinyGlyph;

bool WineTahomaInstalled() {
  return std::filesystem::exists(kWineTahomaPath);
}

// The reason a test that needs Wine's Tahoma gives when it is missing.
constexpr const char* kNeedsWineTahoma =
    " is not installed: these tests need Wine's Tahoma (Debian: fonts-wine, which scripts/setup.sh installs)";

int TextWidth(FontEngine& engine, int em, std::u32string_view text) {
  int width = 0;
  for (char32_t c : text) width += engine.Glyph(em, c).advance;
  return width;
}

bool AnyInk(const GlyphImage& glyph) {
  return std::any_of(glyph.coverage.begin(), glyph.coverage.end(), [](uint8_t v) { return v != 0; });
}

bool SamePicture(const GlyphImage& a, const GlyphImage& b) {
  return a.advance == b.advance && a.left == b.left && a.top == b.top && a.width == b.width &&
         a.height == b.height && a.coverage == b.coverage;
}

// ---------------------------------------------------------------------------------------------------------
// Wine's Tahoma, the face this machine draws with.

class WineTahomaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WineTahomaInstalled()) << kWineTahomaPath << kNeedsWineTahoma;
    engine_ = std::make_unique<FreeTypeEngine>(std::vector<FaceCandidate>{{kWineTahomaPath, 0, "test"}});
    ASSERT_TRUE(engine_->DrawsTahoma()) << engine_->FaceDescription();
  }
  std::unique_ptr<FreeTypeEngine> engine_;
};

TEST_F(WineTahomaTest, NamesTheFaceAndItsFile) {
  EXPECT_EQ(engine_->FamilyName(), "Tahoma");
  EXPECT_NE(engine_->FaceDescription().find(kWineTahomaPath), std::string::npos)
      << engine_->FaceDescription();
}

TEST_F(WineTahomaTest, LineHeightsAtTheGameSizes) {
  // Measured from the file: unitsPerEm 2048, OS/2 usWinAscent 2049, usWinDescent 423; each scaled to the em
  // height and rounded on its own. The hhea ascender (1566) would give far smaller cells.
  struct Row {
    int em, ascent, descent, line_height;
  };
  const Row rows[] = {
      {11, 11, 2, 13},   // 11.005 / 2.272
      {27, 27, 6, 33},   // 27.013 / 5.577
      {35, 35, 7, 42},   // 35.017 / 7.229
      {48, 48, 10, 58},  // 48.023 / 9.914
      {72, 72, 15, 87},  // 72.035 / 14.871
  };
  for (const Row& row : rows) {
    const FontMetrics metrics = engine_->Metrics(row.em);
    EXPECT_EQ(metrics.ascent, row.ascent) << "em " << row.em;
    EXPECT_EQ(metrics.descent, row.descent) << "em " << row.em;
    EXPECT_EQ(metrics.LineHeight(), row.line_height) << "em " << row.em;
  }
}

TEST_F(WineTahomaTest, TextWidthsAreSumsOfHintedAdvances) {
  // Measured with FreeType's default hinted load; the unhinted (linear) advances sum to 229.2 and 191.4,
  // so these also tell that hinted, pixel-rounded advances are used.
  struct Row {
    std::u32string_view text;
    int em, width;
  };
  const Row rows[] = {
      {U" Enter - GAME ", 35, 233},
      {U"НЕ СХОДИЛ", 35, 193},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(TextWidth(*engine_, row.em, row.text), row.width) << "em " << row.em;
  }
}

TEST_F(WineTahomaTest, SpaceHasAnAdvanceAndNoPicture) {
  for (int em : {11, 27, 35, 48, 72}) {
    const GlyphImage& space = engine_->Glyph(em, U' ');
    EXPECT_GT(space.advance, 0) << "em " << em;
    EXPECT_EQ(space.width, 0) << "em " << em;
    EXPECT_EQ(space.height, 0) << "em " << em;
    EXPECT_TRUE(space.coverage.empty()) << "em " << em;
  }
}

TEST_F(WineTahomaTest, LettersHaveInkedPicturesOfTheStatedSize) {
  for (int em : {11, 27, 35, 48, 72}) {
    for (char32_t c : {U'A', U'g', U'Ж', U'Д'}) {
      const GlyphImage& glyph = engine_->Glyph(em, c);
      SCOPED_TRACE(::testing::Message() << "em " << em << " U+" << std::hex << static_cast<unsigned>(c));
      EXPECT_GT(glyph.advance, 0);
      EXPECT_GT(glyph.width, 0);
      EXPECT_GT(glyph.height, 0);
      EXPECT_EQ(glyph.coverage.size(), static_cast<std::size_t>(glyph.width) * glyph.height);
      EXPECT_TRUE(AnyInk(glyph));
      // The picture stays within a generous box around the text cell.
      EXPECT_LE(glyph.top, engine_->Metrics(em).ascent + 1);
      EXPECT_LE(glyph.height - glyph.top, engine_->Metrics(em).descent + 1);
    }
  }
}

TEST_F(WineTahomaTest, LargeSizesAreAntiAliasedAndEmbeddedBitmapSizesAreOneBit) {
  // Wine's Tahoma carries one-bit bitmaps for 8..13, 15 and 16 pixels, which FreeType's default load
  // prefers; they must come out as full coverage, not as the bitmap's raw levels 0 and 1.
  struct Row {
    int em;
    bool anti_aliased;
  };
  const Row rows[] = {{11, false}, {16, false}, {27, true}, {35, true}, {72, true}};
  for (const Row& row : rows) {
    const GlyphImage& glyph = engine_->Glyph(row.em, U'O');
    const bool has_full = std::count(glyph.coverage.begin(), glyph.coverage.end(), 255) > 0;
    const bool has_partial = std::any_of(glyph.coverage.begin(), glyph.coverage.end(),
                                         [](uint8_t v) { return v != 0 && v != 255; });
    EXPECT_TRUE(has_full) << "em " << row.em;
    EXPECT_EQ(has_partial, row.anti_aliased) << "em " << row.em;
  }
}

TEST_F(WineTahomaTest, MissingCharactersDrawTheNotdefGlyph) {
  // Tahoma has neither CJK ideographs nor emoji; both show the same .notdef box.
  for (int em : {11, 35}) {
    const GlyphImage& ideograph = engine_->Glyph(em, U'\u4E00');
    const GlyphImage& emoji = engine_->Glyph(em, U'\U0001F600');
    EXPECT_TRUE(SamePicture(ideograph, emoji)) << "em " << em;
    EXPECT_GT(ideograph.advance, 0) << "em " << em;
    EXPECT_TRUE(AnyInk(ideograph)) << "em " << em;
    EXPECT_FALSE(SamePicture(ideograph, engine_->Glyph(em, U'A'))) << "em " << em;
  }
}

TEST_F(WineTahomaTest, GlyphsAreCachedPerSizeAndStayPut) {
  const GlyphImage* const a35 = &engine_->Glyph(35, U'A');
  const GlyphImage* const euro35 = &engine_->Glyph(35, U'€');  // beyond the flat table
  const GlyphImage a35_copy = *a35;
  const GlyphImage* const a27 = &engine_->Glyph(27, U'A');
  EXPECT_NE(a35, a27);
  EXPECT_NE(a35->height, a27->height);

  // Fill both sizes with many more entries, including far more code points than the flat table holds,
  // so that any storage which reallocates would move the first entries.
  for (char32_t c = 0x20; c < 0x3000; c += 7) {
    engine_->Glyph(35, c);
    engine_->Glyph(27, c);
  }
  EXPECT_EQ(&engine_->Glyph(35, U'A'), a35);
  EXPECT_EQ(&engine_->Glyph(35, U'€'), euro35);
  EXPECT_EQ(&engine_->Glyph(27, U'A'), a27);
  EXPECT_TRUE(SamePicture(*a35, a35_copy));
}

TEST_F(WineTahomaTest, UnusableEmHeightsGiveNothing) {
  for (int em : {0, -1, -35, 100000}) {
    const FontMetrics metrics = engine_->Metrics(em);
    EXPECT_EQ(metrics.ascent, 0) << "em " << em;
    EXPECT_EQ(metrics.descent, 0) << "em " << em;
    const GlyphImage& glyph = engine_->Glyph(em, U'A');
    EXPECT_EQ(glyph.advance, 0) << "em " << em;
    EXPECT_TRUE(glyph.coverage.empty()) << "em " << em;
  }
}

// ---------------------------------------------------------------------------------------------------------
// A built font whose every pixel and metric is known. 1000 units per em drawn at 10 pixels: 100 units a
// pixel, every edge on the pixel grid. It is named Tahoma, so that the engine draws it as Tahoma itself.

TinyFont GridFont() {
  TinyFont font;
  font.family = "Tahoma";
  font.glyphs = {
      TinyGlyph{600, {{100, 0, 500, 700}}},                    // .notdef: 4 x 7 pixel box at x 1
      TinyGlyph{900, {{0, 600, 800, 800}, {0, 0, 200, 600}}},  // a bar on a stem: an upside-down Γ
      TinyGlyph{300, {}},                                      // space
  };
  font.charmap = {{u'Γ', 1}, {u'€', 1}, {u' ', 2}};
  return font;
}

TEST(BuiltFontTest, VerticalMetricsPreferOs2AndFallBackToHhea) {
  struct Row {
    const char* name;
    int hhea_ascender, hhea_descender;
    std::optional<std::pair<uint16_t, uint16_t>> win;
    int em, ascent, descent;
  };
  const Row rows[] = {
      {"no OS/2: hhea, halves round up", 850, -250, std::nullopt, 10, 9, 3},
      {"no OS/2: hhea, below half rounds down", 840, -240, std::nullopt, 10, 8, 2},
      {"OS/2 win metrics win over hhea", 850, -250, std::pair<uint16_t, uint16_t>{1230, 340}, 10, 12, 3},
      {"OS/2 rounds each part on its own", 800, -200, std::pair<uint16_t, uint16_t>{1050, 350}, 10, 11, 4},
      {"OS/2 at another size", 800, -200, std::pair<uint16_t, uint16_t>{1230, 340}, 27, 33, 9},
      {"OS/2 win metrics all zero: hhea", 850, -250, std::pair<uint16_t, uint16_t>{0, 0}, 10, 9, 3},
  };
  for (const Row& row : rows) {
    TinyFont font = GridFont();
    font.hhea_ascender = row.hhea_ascender;
    font.hhea_descender = row.hhea_descender;
    font.win_ascent_descent = row.win;
    TempFile file(font.Build());
    FreeTypeEngine engine({{file.path(), 0, "test"}});
    ASSERT_TRUE(engine.HasFace()) << row.name << ": " << engine.FaceDescription();
    const FontMetrics metrics = engine.Metrics(row.em);
    EXPECT_EQ(metrics.ascent, row.ascent) << row.name;
    EXPECT_EQ(metrics.descent, row.descent) << row.name;
  }
}

TEST(BuiltFontTest, CoverageRowsRunTopToBottom) {
  TempFile file(GridFont().Build());
  FreeTypeEngine engine({{file.path(), 0, "test"}});
  ASSERT_TRUE(engine.HasFace()) << engine.FaceDescription();
  const GlyphImage& glyph = engine.Glyph(10, U'Γ');
  EXPECT_EQ(glyph.advance, 9);
  EXPECT_EQ(glyph.left, 0);
  EXPECT_EQ(glyph.top, 8);
  ASSERT_EQ(glyph.width, 8);
  ASSERT_EQ(glyph.height, 8);
  ASSERT_EQ(glyph.coverage.size(), 64u);
  const char* const expected[] = {
      "########",  //
      "########",  //
      "##......",  //
      "##......",  //
      "##......",  //
      "##......",  //
      "##......",  //
      "##......",  //
  };
  for (int y = 0; y < 8; ++y) {
    std::string row;
    for (int x = 0; x < 8; ++x) {
      const uint8_t v = glyph.coverage[static_cast<std::size_t>(y * 8 + x)];
      row += v == 255 ? '#' : v == 0 ? '.' : '?';
    }
    EXPECT_EQ(row, expected[y]) << "row " << y;
  }
}

TEST(BuiltFontTest, CharacterMapping) {
  TempFile file(GridFont().Build());
  FreeTypeEngine engine({{file.path(), 0, "test"}});
  ASSERT_TRUE(engine.HasFace()) << engine.FaceDescription();
  const GlyphImage& gamma = engine.Glyph(10, U'Γ');
  const GlyphImage& notdef_in_table = engine.Glyph(10, U'B');
  const GlyphImage& notdef_beyond_table = engine.Glyph(10, U'\U0001F600');
  const GlyphImage& euro = engine.Glyph(10, U'€');
  const GlyphImage& space = engine.Glyph(10, U' ');

  // Unmapped characters, whether looked up in the flat table or beyond it, give glyph 0.
  for (const GlyphImage* notdef : {&notdef_in_table, &notdef_beyond_table}) {
    EXPECT_EQ(notdef->advance, 6);
    EXPECT_EQ(notdef->left, 1);
    EXPECT_EQ(notdef->top, 7);
    EXPECT_EQ(notdef->width, 4);
    EXPECT_EQ(notdef->height, 7);
    EXPECT_EQ(notdef->coverage, std::vector<uint8_t>(28, 255));
  }
  // A mapped character beyond the flat table reaches its glyph.
  EXPECT_TRUE(SamePicture(euro, gamma));
  EXPECT_EQ(space.advance, 3);
  EXPECT_TRUE(space.coverage.empty());
}

// ---------------------------------------------------------------------------------------------------------
// Choosing among the candidates, and working without any face.

// A stand-in with a glyph for every character of Tahoma's table, each `width` times Tahoma's advance,
// less the characters from `first_missing` on (Cyrillic, for example).
TinyFont StandIn(std::string family, double width, char32_t first_missing = 0x110000) {
  TinyFont font;
  font.family = std::move(family);
  font.units_per_em = tahoma::kUnitsPerEm;
  font.glyphs.push_back(TinyGlyph{1000, {{100, 0, 900, 1400}}});
  for (const tahoma::CharAdvance& entry : tahoma::kAdvances) {
    if (entry.code_point >= first_missing) continue;
    const int advance = static_cast<int>(entry.units * width);
    font.charmap.emplace_back(static_cast<char16_t>(entry.code_point),
                              static_cast<uint16_t>(font.glyphs.size()));
    font.glyphs.push_back(TinyGlyph{advance, {{advance / 10, 0, advance - advance / 10, 1400}}});
  }
  return font;
}

TEST(FaceChoiceTest, FirstTahomaWinsElseTheStandInNearestTahoma) {
  TinyFont small = GridFont();
  small.hhea_ascender = 700;
  TinyFont large = GridFont();
  large.hhea_ascender = 900;
  TempFile tahoma7(small.Build());
  TempFile tahoma9(large.Build());
  TempFile near(StandIn("Near", 1.05).Build());
  TempFile wide(StandIn("Wide", 1.3).Build());
  TempFile latin_only(StandIn("Latin", 1.0, U'\u0400').Build());
  TempFile not_a_font(std::vector<uint8_t>(200, 0x5A));
  const std::string missing = tahoma7.path() + ".missing";

  struct Row {
    const char* name;
    std::vector<std::string> paths;
    std::string family;
    int ascent_at_10;  // 7 and 9 for the two Tahomas, 10 (Tahoma's cell) for every stand-in
  };
  const Row rows[] = {
      {"first of two Tahomas", {tahoma7.path(), tahoma9.path()}, "Tahoma", 7},
      {"second of two Tahomas", {tahoma9.path(), tahoma7.path()}, "Tahoma", 9},
      {"missing file skipped", {missing, tahoma9.path(), tahoma7.path()}, "Tahoma", 9},
      {"unreadable file skipped", {not_a_font.path(), tahoma7.path()}, "Tahoma", 7},
      {"a Tahoma after stand-ins", {near.path(), wide.path(), tahoma9.path()}, "Tahoma", 9},
      {"the nearer widths, listed first", {near.path(), wide.path()}, "Near", 10},
      {"the nearer widths, listed last", {wide.path(), near.path()}, "Near", 10},
      {"every character before nearer widths", {latin_only.path(), wide.path()}, "Wide", 10},
      {"one stand-in left", {missing, latin_only.path()}, "Latin", 10},
  };
  for (const Row& row : rows) {
    std::vector<FaceCandidate> candidates;
    for (const std::string& path : row.paths) candidates.push_back({path, 0, "test"});
    FreeTypeEngine engine(candidates);
    ASSERT_TRUE(engine.HasFace()) << row.name << ": " << engine.FaceDescription();
    EXPECT_EQ(engine.FamilyName(), row.family) << row.name << ": " << engine.FaceDescription();
    EXPECT_EQ(engine.DrawsTahoma(), row.family == "Tahoma") << row.name;
    EXPECT_EQ(engine.Metrics(10).ascent, row.ascent_at_10) << row.name;
  }
}

TEST(FaceChoiceTest, StandInsAreLookedUpOnlyWithoutTahoma) {
  TempFile tahoma(GridFont().Build());
  TempFile near(StandIn("Near", 1.05).Build());
  TempFile wide(StandIn("Wide", 1.3).Build());
  int lookups = 0;
  const auto stand_ins = [&] {
    ++lookups;
    return std::vector<FaceCandidate>{{near.path(), 0, "test"}, {wide.path(), 0, "test"}};
  };

  FreeTypeEngine with_tahoma({{tahoma.path(), 0, "test"}}, stand_ins);
  EXPECT_TRUE(with_tahoma.DrawsTahoma());
  EXPECT_EQ(lookups, 0);

  // The stand-ins are weighed together with the candidates that opened but are not Tahoma.
  FreeTypeEngine without({{tahoma.path() + ".missing", 0, "test"}, {wide.path(), 0, "test"}}, stand_ins);
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(without.FamilyName(), "Near") << without.FaceDescription();
  EXPECT_NE(without.FaceDescription().find("standing in for Tahoma"), std::string::npos);
}

TEST(FaceChoiceTest, WithoutAFaceEverythingIsEmpty) {
  TempFile not_a_font(std::vector<uint8_t>(200, 0x5A));
  struct Row {
    const char* name;
    std::vector<FaceCandidate> candidates;
  };
  const Row rows[] = {
      {"no candidates", {}},
      {"missing file", {{not_a_font.path() + ".missing", 0, "test"}}},
      {"not a font", {{not_a_font.path(), 0, "test"}}},
      {"face index beyond the file", {{WineTahomaInstalled() ? kWineTahomaPath : "/nonexistent", 7, "test"}}},
  };
  for (const Row& row : rows) {
    FreeTypeEngine engine(row.candidates);
    SCOPED_TRACE(row.name);
    EXPECT_FALSE(engine.HasFace());
    EXPECT_TRUE(engine.FamilyName().empty());
    EXPECT_EQ(engine.FaceDescription().rfind("no face", 0), 0u) << engine.FaceDescription();
    for (const FaceCandidate& candidate : row.candidates) {
      EXPECT_NE(engine.FaceDescription().find(candidate.path), std::string::npos) << engine.FaceDescription();
    }
    for (int em : {11, 35, 0}) {
      const FontMetrics metrics = engine.Metrics(em);
      EXPECT_EQ(metrics.ascent, 0);
      EXPECT_EQ(metrics.descent, 0);
      for (char32_t c : {U'A', U' ', U'Ж', U'\U0001F600'}) {
        const GlyphImage& glyph = engine.Glyph(em, c);
        EXPECT_EQ(glyph.advance, 0);
        EXPECT_EQ(glyph.width, 0);
        EXPECT_EQ(glyph.height, 0);
        EXPECT_TRUE(glyph.coverage.empty());
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// A stand-in's glyphs, in a built face with tall line metrics like DejaVu Math TeX Gyre's.

TEST(StandInGlyphTest, TakeTahomasAdvanceAndCellAndKeepTheirInkInside) {
  TinyFont font;
  font.family = "Tall";
  font.units_per_em = 2048;
  font.hhea_ascender = 2408;
  font.hhea_descender = -1858;
  font.win_ascent_descent = std::pair<uint16_t, uint16_t>{2408, 1858};
  font.glyphs = {
      TinyGlyph{1000, {{100, 0, 900, 1400}}},
      TinyGlyph{1400, {{100, -700, 1300, 2400}}},  // A: beyond the cell above and below
      TinyGlyph{500, {{150, 0, 350, 1500}}},       // I: a narrow stem in a narrow advance
      TinyGlyph{2400, {{0, 0, 2400, 1500}}},       // W: ink as wide as an advance wider than Tahoma's
      TinyGlyph{700, {}},                          // space
  };
  font.charmap = {{u'A', 1}, {u'I', 2}, {u'W', 3}, {u' ', 4}};
  TempFile file(font.Build());
  FreeTypeEngine engine({{file.path(), 0, "test"}});
  ASSERT_TRUE(engine.HasFace()) << engine.FaceDescription();
  ASSERT_FALSE(engine.DrawsTahoma());

  for (int em : {11, 27, 35, 48, 72}) {
    SCOPED_TRACE(::testing::Message() << "em " << em);
    const FontMetrics cell = engine.Metrics(em);
    EXPECT_EQ(cell.ascent, tahoma::CellMetrics(em).ascent);
    EXPECT_EQ(cell.descent, tahoma::CellMetrics(em).descent);
    for (char32_t c : {U'A', U'I', U'W', U' '}) {
      const GlyphImage& glyph = engine.Glyph(em, c);
      SCOPED_TRACE(::testing::Message() << "U+" << std::hex << static_cast<unsigned>(c));
      EXPECT_EQ(glyph.advance, tahoma::ScaleToPixels(*tahoma::AdvanceUnits(c), em));
      EXPECT_EQ(glyph.coverage.size(), static_cast<std::size_t>(glyph.width) * glyph.height);
      if (c == U' ') {
        EXPECT_TRUE(glyph.coverage.empty());
        continue;
      }
      EXPECT_TRUE(AnyInk(glyph));
      EXPECT_GE(glyph.left, 0);
      EXPECT_LE(glyph.left + glyph.width, glyph.advance);
      EXPECT_LE(glyph.top, cell.ascent);
      EXPECT_LE(glyph.height - glyph.top, cell.descent);
    }
    // The tall A is shrunk towards the baseline until its foot fits the cell, not cut: its top keeps the
    // outline's proportion, 2400 above the baseline to 700 below.
    const GlyphImage& a = engine.Glyph(em, U'A');
    EXPECT_EQ(a.height - a.top, cell.descent);
    EXPECT_NEAR(a.top, cell.descent * 2400.0 / 700, 1.0);
    // W is narrowed to fill its advance; I keeps a stem about as wide as the face's, in the middle.
    const GlyphImage& w = engine.Glyph(em, U'W');
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.width, w.advance);
    const GlyphImage& i = engine.Glyph(em, U'I');
    EXPECT_NEAR(i.left + i.width / 2.0, i.advance / 2.0, 1.0);
    EXPECT_LE(i.width, 200.0 / 2048 * em + 2);
  }
}

// ---------------------------------------------------------------------------------------------------------
// The process-wide engine.

TEST(DefaultEngineTest, IsOneEngineDrawingTahomaWhenAvailable) {
  FontEngine& engine = DefaultFontEngine();
  EXPECT_EQ(&engine, &DefaultFontEngine());
  EXPECT_EQ(&engine, static_cast<FontEngine*>(&DefaultTextEngine()));
  const FreeTypeEngine& concrete = DefaultTextEngine();
  std::cout << "[ info     ] default face: " << concrete.FaceDescription() << "\n";
  // Either fontconfig's real Tahoma or Wine's file: both declare the family Tahoma.
  if (WineTahomaInstalled()) {
    EXPECT_EQ(concrete.FamilyName(), "Tahoma") << concrete.FaceDescription();
  }
  if (concrete.HasFace()) {
    EXPECT_GT(engine.Metrics(35).LineHeight(), 35);
    EXPECT_GT(engine.Glyph(35, U'A').advance, 0);
  }
  // Without Tahoma, whatever stands in for it has Tahoma's cell and advances.
  if (concrete.HasFace() && !concrete.DrawsTahoma()) {
    EXPECT_EQ(engine.Metrics(27).ascent, tahoma::CellMetrics(27).ascent);
    EXPECT_EQ(engine.Metrics(27).descent, tahoma::CellMetrics(27).descent);
    EXPECT_EQ(engine.Glyph(27, U'A').advance, tahoma::ScaleToPixels(*tahoma::AdvanceUnits(U'A'), 27));
  }
}

}  // namespace
}  // namespace forms::text
