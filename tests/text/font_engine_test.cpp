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

#include "forms/text/default_engine.h"
#include "forms/text/font_locator.h"
#include "forms/text/freetype_engine.h"
#include "tiny_font.h"

namespace forms::text {
namespace {

using testing::TempFile;
using testing::TinyFont;
using testing::TinyGlyph;

bool WineTahomaInstalled() {
  return std::filesystem::exists(kWineTahomaPath);
}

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
    if (!WineTahomaInstalled()) GTEST_SKIP() << kWineTahomaPath << " is not installed (Debian: fonts-wine)";
    engine_ = std::make_unique<FreeTypeEngine>(std::vector<FaceCandidate>{{kWineTahomaPath, 0, "test"}});
    ASSERT_TRUE(engine_->HasFace()) << engine_->FaceDescription();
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
// DejaVu Sans, fontconfig's usual "sans-serif", the last resort.

TEST(DejaVuSansTest, LineHeights) {
  const char* const path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path << " is not installed (Debian: fonts-dejavu-core)";
  FreeTypeEngine engine({{path, 0, "test"}});
  ASSERT_TRUE(engine.HasFace()) << engine.FaceDescription();
  // Measured from the file: unitsPerEm 2048, usWinAscent 1901, usWinDescent 483.
  struct Row {
    int em, ascent, descent;
  };
  const Row rows[] = {
      {11, 10, 3},   // 10.210 / 2.594
      {27, 25, 6},   // 25.062 / 6.368
      {48, 45, 11},  // 44.555 / 11.320
  };
  for (const Row& row : rows) {
    const FontMetrics metrics = engine.Metrics(row.em);
    EXPECT_EQ(metrics.ascent, row.ascent) << "em " << row.em;
    EXPECT_EQ(metrics.descent, row.descent) << "em " << row.em;
  }
}

// ---------------------------------------------------------------------------------------------------------
// A built font whose every pixel and metric is known. 1000 units per em drawn at 10 pixels: 100 units a
// pixel, every edge on the pixel grid.

TinyFont GridFont() {
  TinyFont font;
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

TEST(FaceChoiceTest, FirstCandidateThatOpensAsAScalableFaceWins) {
  TinyFont small = GridFont();
  small.hhea_ascender = 700;
  TinyFont large = GridFont();
  large.hhea_ascender = 900;
  TempFile first(small.Build());
  TempFile second(large.Build());
  TempFile not_a_font(std::vector<uint8_t>(200, 0x5A));
  const std::string missing = first.path() + ".missing";

  struct Row {
    const char* name;
    std::vector<std::string> paths;
    int expected_ascent_at_10;  // 7 for `first`, 9 for `second`
  };
  const Row rows[] = {
      {"first of two fonts", {first.path(), second.path()}, 7},
      {"second of two fonts", {second.path(), first.path()}, 9},
      {"missing file skipped", {missing, second.path(), first.path()}, 9},
      {"unreadable file skipped", {not_a_font.path(), first.path()}, 7},
  };
  for (const Row& row : rows) {
    std::vector<FaceCandidate> candidates;
    for (const std::string& path : row.paths) candidates.push_back({path, 0, "test"});
    FreeTypeEngine engine(candidates);
    ASSERT_TRUE(engine.HasFace()) << row.name << ": " << engine.FaceDescription();
    EXPECT_EQ(engine.Metrics(10).ascent, row.expected_ascent_at_10) << row.name;
  }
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
}

}  // namespace
}  // namespace forms::text
