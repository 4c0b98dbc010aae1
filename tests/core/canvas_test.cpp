// The canvas's three operations on a frame pre-filled with an odd colour, so that "not drawn" can
// never pass for "drawn".
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/core/bitmap.h"
#include "forms/core/canvas.h"
#include "tests/support/fake_font.h"
#include "tests/support/pixels.h"

namespace {

using namespace forms;
using testing_support::AllPixels;
using testing_support::CountPixels;

constexpr Pixel kOdd = 0x123456;

struct CanvasFixture : ::testing::Test {
  CanvasFixture() : frame(40, 30, kOdd) {
    canvas.SetTarget(&frame);
    canvas.SetClip(Region(frame.Bounds()));
    canvas.SetFontEngine(&fonts);
  }
  Frame frame;
  TCanvas canvas;
  testing_support::FakeFontEngine fonts;
};

struct RectangleCase {
  const char* name;
  int x1, y1, x2, y2;
  Rect outline;  // the pixels the figure covers, inside the frame
};

class RectangleCoverage : public CanvasFixture, public ::testing::WithParamInterface<RectangleCase> {};

TEST_P(RectangleCoverage, OutlineInPenInsideInBrushNothingElse) {
  const RectangleCase& c = GetParam();
  canvas.Pen->Color = clRed;
  canvas.Brush->Color = clBlue;
  canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
  // The figure's own outline, before clipping to the frame.
  const int left = std::min(c.x1, c.x2), right = std::max(c.x1, c.x2) - 1;
  const int top = std::min(c.y1, c.y2), bottom = std::max(c.y1, c.y2) - 1;
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      Pixel expected = kOdd;
      if (c.outline.Contains(x, y)) {
        const bool edge = x == left || x == right || y == top || y == bottom;
        expected = edge ? ColorToPixel(clRed) : ColorToPixel(clBlue);
      }
      ASSERT_EQ(frame.At(x, y), expected) << c.name << " at (" << x << "," << y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Canvas, RectangleCoverage,
    ::testing::Values(
        // Right and bottom edges are excluded: (2,3)-(8,7) covers x 2..7, y 3..6.
        RectangleCase{"plain", 2, 3, 8, 7, {2, 3, 8, 7}},
        RectangleCase{"two by two is all outline", 5, 5, 7, 7, {5, 5, 7, 7}},
        RectangleCase{"one pixel wide", 5, 5, 6, 9, {5, 5, 6, 9}},
        RectangleCase{"corners given backwards", 8, 7, 2, 3, {2, 3, 8, 7}},
        RectangleCase{"larger than the frame", -5, -5, 1500, 500, {0, 0, 40, 30}},
        RectangleCase{"partly left of the frame", -3, 10, 4, 15, {0, 10, 4, 15}}),
    [](const auto& info) {
      std::string name = info.param.name;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST_F(CanvasFixture, EmptyRectangleDrawsNothing) {
  canvas.Rectangle(5, 5, 5, 10);
  canvas.Rectangle(5, 5, 10, 5);
  EXPECT_TRUE(AllPixels(frame, frame.Bounds(), kOdd));
}

TEST_F(CanvasFixture, TextFillsItsCellWithTheBrushAndDrawsGlyphsInTheFontColour) {
  canvas.Brush->Color = clGreen;
  canvas.Font->Color = clNavy;
  canvas.TextOut(3, 2, "A B");
  // The cell: three advances wide, ascent + descent high.
  const Rect cell{3, 2, 3 + 3 * 6, 2 + 11};
  const Pixel green = ColorToPixel(clGreen), navy = ColorToPixel(clNavy);
  // Glyph blocks of "A" and "B" (the space has none): x pen+1..pen+4, y baseline-7..baseline-1.
  const Rect a_block{4, 3, 8, 10}, b_block{16, 3, 20, 10};
  EXPECT_TRUE(AllPixels(frame, a_block, navy));
  EXPECT_TRUE(AllPixels(frame, b_block, navy));
  EXPECT_EQ(CountPixels(frame, cell, green), 18 * 11 - 2 * 28);
  // Nothing outside the cell changes.
  EXPECT_EQ(CountPixels(frame, frame.Bounds(), kOdd), 40 * 30 - 18 * 11);
  EXPECT_EQ(canvas.TextWidth("A B"), 18);
  EXPECT_EQ(canvas.TextHeight("A B"), 11);
}

// An engine that renders in batches learns a text's characters before their glyphs are asked for: every
// glyph the canvas asks for, at the em it is drawn or measured at, was announced at that em.
struct AnnouncedEngine : testing_support::FakeFontEngine {
  const forms::GlyphImage& Glyph(int em_pixels, char32_t codepoint) override {
    const auto& seen = announced[em_pixels];
    if (seen.find(codepoint) == std::u32string::npos) unannounced.push_back({em_pixels, codepoint});
    return FakeFontEngine::Glyph(em_pixels, codepoint);
  }
  void Prepare(int em_pixels, std::u32string_view codepoints) override {
    announced[em_pixels] += codepoints;
    texts.emplace_back(codepoints);
  }
  std::map<int, std::u32string> announced;
  std::vector<std::u32string> texts;
  std::vector<std::pair<int, char32_t>> unannounced;
};

TEST(CanvasText, GlyphsAreAnnouncedAtEachEmBeforeTheyAreAsked) {
  struct Case {
    const char* name;
    int dpi;
    bool draw;  // TextOut; else TextWidth alone
  };
  for (const Case& c : {Case{"drawn at 100 %", 96, true}, Case{"drawn at 200 %", 192, true},
                        Case{"drawn at 150 %", 144, true}, Case{"measured", 96, false}}) {
    SCOPED_TRACE(c.name);
    Frame frame(80, 40, kOdd);
    TCanvas canvas;
    AnnouncedEngine fonts;
    canvas.SetTarget(&frame);
    canvas.SetClip(Region(frame.Bounds()));
    canvas.SetScale(Scale(c.dpi));
    canvas.SetFontEngine(&fonts);
    const AnsiString text = "\xC0\xFF 1";  // "Ая 1" in code page 1251
    if (c.draw) {
      canvas.TextOut(1, 1, text);
    } else {
      canvas.TextWidth(text);
    }
    EXPECT_TRUE(fonts.unannounced.empty()) << fonts.unannounced.size() << " glyphs asked for unannounced";
    ASSERT_FALSE(fonts.texts.empty());
    EXPECT_EQ(fonts.texts.front(), U"\u0410\u044F 1");
  }
}

TEST_F(CanvasFixture, EmptyTextDrawsNothing) {
  canvas.TextOut(3, 2, "");
  EXPECT_TRUE(AllPixels(frame, frame.Bounds(), kOdd));
}

TEST_F(CanvasFixture, ShorterTextLeavesTheTailOfALongerOne) {
  canvas.Brush->Color = clGreen;
  canvas.TextOut(0, 0, "AAAA");
  canvas.Brush->Color = clRed;
  canvas.TextOut(0, 0, "A");
  EXPECT_TRUE(AllPixels(frame, {0, 0, 1, 11}, ColorToPixel(clRed)));
  EXPECT_TRUE(AllPixels(frame, {6, 0, 7, 11}, ColorToPixel(clGreen)));
}

TEST_F(CanvasFixture, DrawingIsClippedToTheClipRegionAndTheFrame) {
  Region clip;
  clip.Add({5, 5, 10, 10});
  clip.Add({20, 0, 25, 3});
  canvas.SetClip(clip);
  canvas.Brush->Color = clBlue;
  canvas.Pen->Color = clBlue;
  canvas.Rectangle(0, 0, 1500, 500);
  EXPECT_EQ(CountPixels(frame, frame.Bounds(), ColorToPixel(clBlue)), 25 + 15);
  EXPECT_TRUE(AllPixels(frame, {5, 5, 10, 10}, ColorToPixel(clBlue)));
  // A text starting left of the frame is cut at its edge.
  canvas.SetClip(Region(frame.Bounds()));
  canvas.Brush->Color = clYellow;
  canvas.TextOut(-5, 20, "AA");
  EXPECT_EQ(CountPixels(frame, {0, 20, 40, 31}, ColorToPixel(clYellow)) +
                CountPixels(frame, {0, 20, 40, 31}, ColorToPixel(clWindowText)),
            7 * 10);
}

TEST_F(CanvasFixture, CoordinatesFarOutsideTheIntRangeDoNotWrap) {
  canvas.Brush->Color = clBlue;
  canvas.TextOut(std::numeric_limits<int>::min(), 0, "AAAA");
  canvas.TextOut(std::numeric_limits<int>::max() - 3, 0, "AAAA");
  canvas.Rectangle(std::numeric_limits<int>::min(), 0, std::numeric_limits<int>::min() + 5, 5);
  EXPECT_TRUE(AllPixels(frame, frame.Bounds(), kOdd));
}

TEST_F(CanvasFixture, PictureIsCopiedPixelForPixelAtItsOwnSize) {
  DecodedImage image;
  image.width = 3;
  image.height = 2;
  image.pixels = {1, 2, 3, 4, 5, 6};
  TBitmap empty;
  canvas.Draw(1, 1, &empty);
  EXPECT_TRUE(AllPixels(frame, frame.Bounds(), kOdd));

  TBitmap picture;
  picture.SetImage(image);
  canvas.Draw(1, 1, &picture);
  canvas.Draw(38, 29, &picture);  // cut at the frame's right and bottom edges
  EXPECT_EQ(frame.At(1, 1), 1u);
  EXPECT_EQ(frame.At(3, 1), 3u);
  EXPECT_EQ(frame.At(1, 2), 4u);
  EXPECT_EQ(frame.At(3, 2), 6u);
  EXPECT_EQ(frame.At(38, 29), 1u);
  EXPECT_EQ(frame.At(39, 29), 2u);
  EXPECT_EQ(CountPixels(frame, frame.Bounds(), kOdd), 40 * 30 - 6 - 2);
}

TEST_F(CanvasFixture, SettingsAndOperationsAreRecordedWithTheAttributesInForce) {
  CanvasRecording recording;
  canvas.AttachRecording(&recording);
  canvas.Pen->Color = clBlue;
  canvas.Brush->Color = clBtnFace;
  canvas.Font->Size = 26;
  canvas.Font->Color = clNavy;
  canvas.Rectangle(250, 50, 350, 150);
  canvas.TextOut(30, 100, Utf8ToAnsi("НЕ СХОДИЛ"));
  canvas.Draw(0, 0, nullptr);
  EXPECT_EQ(recording.Lines(), (std::vector<std::string>{
                                   "Pen.Color := clBlue",
                                   "Brush.Color := clBtnFace",
                                   "Font.Size := 26",
                                   "Font.Color := clNavy",
                                   "Rectangle(250, 50, 350, 150) pen clBlue brush clBtnFace",
                                   "TextOut(30, 100, \"НЕ СХОДИЛ\") font 26 clNavy on clBtnFace",
                                   "Draw(0, 0, 0x0)",
                               }));
}

// What the canvas reports as changed after a step. Each case draws a first picture (its damage taken
// and dropped, as the layer shows it), then the step; the report must hold every pixel the step left
// different, and its bounds are those of the pixels the step's drawings changed on their way (`shown`).
struct DamageCase {
  const char* name;
  std::function<void(TCanvas&)> before;
  std::function<void(TCanvas&)> step;
  Rect shown;
  bool tracking = true;
  // A pixel inside `shown` the report leaves out: changes in rows far apart go as rectangles of their own.
  std::optional<std::pair<int, int>> gap;
};

void Square(TCanvas& c, TColor color, int x1, int y1, int x2, int y2) {
  c.Pen->Color = color;
  c.Brush->Color = color;
  c.Rectangle(x1, y1, x2, y2);
}

// The opening of the keyboard edition in small: everything cleared, the texts again, the square recoloured.
void Screen(TCanvas& c, TColor square) {
  Square(c, clBtnFace, 0, 0, 1500, 500);
  c.Font->Color = clBlack;
  c.TextOut(3, 2, "AB");
  c.TextOut(10, 18, "BA");
  Square(c, square, 25, 5, 35, 15);
}

DecodedImage Picture(Pixel corner) {
  DecodedImage image;
  image.width = 4;
  image.height = 3;
  image.pixels.assign(12, 0x445566);
  image.pixels[11] = corner;
  return image;
}

class CanvasDamage : public CanvasFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(CanvasDamage, ReportsThePixelsThatChangedAndNoMore) {
  const DamageCase& c = GetParam();
  c.before(canvas);
  canvas.TakeDamage();
  const Frame before = frame;
  canvas.TrackChanges(c.tracking);
  c.step(canvas);
  const Region damage = canvas.TakeDamage();
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      if (frame.At(x, y) != before.At(x, y)) {
        ASSERT_TRUE(damage.Contains(x, y)) << "left out: " << x << ", " << y;
      }
    }
  }
  EXPECT_EQ(damage.Bounds(), c.shown);
  if (c.gap) {
    EXPECT_FALSE(damage.Contains(c.gap->first, c.gap->second));
  }
  EXPECT_TRUE(canvas.TakeDamage().Empty());  // each change is reported once
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CanvasDamage,
    ::testing::Values(
        DamageCase{"FillInThePixelsOwnColour", [](TCanvas& c) { Square(c, clRed, 0, 0, 40, 30); },
                   [](TCanvas& c) { Square(c, clRed, 5, 5, 20, 20); }, {}, true, std::nullopt},
        // The clear wipes the texts and the square, which are drawn again: what the clear changed counts,
        // not the whole frame, and not the rows that nothing changed.
        DamageCase{"ClearedAndTheSameTextsAgain", [](TCanvas& c) { Screen(c, clBlue); },
                   [](TCanvas& c) { Screen(c, clBlue); }, {4, 3, 35, 26}, true, std::pair{20, 17}},
        DamageCase{"ClearedTextsAgainSquareRecoloured", [](TCanvas& c) { Screen(c, clBlue); },
                   [](TCanvas& c) { Screen(c, clGreen); }, {4, 3, 35, 26}, true, std::pair{20, 17}},
        DamageCase{"ShorterTextOverALongerOne",
                   [](TCanvas& c) {
                     c.Brush->Color = clGreen;
                     c.TextOut(0, 0, "AAAA");
                   },
                   [](TCanvas& c) {
                     c.Brush->Color = clRed;
                     c.TextOut(0, 0, "A");
                   },
                   {0, 0, 6, 11}, true, std::nullopt},
        // The cell's fill changes nothing there; the glyphs alone do.
        DamageCase{"TextOnAFieldOfItsBrushColour", [](TCanvas& c) { Square(c, clRed, 0, 0, 40, 30); },
                   [](TCanvas& c) {
                     c.Brush->Color = clRed;
                     c.TextOut(0, 0, "AB");
                   },
                   {1, 1, 11, 8}, true, std::nullopt},
        DamageCase{"ChangesFarApartInOtherRows", [](TCanvas& c) { Square(c, clRed, 0, 0, 40, 30); },
                   [](TCanvas& c) {
                     Square(c, clBlue, 2, 2, 5, 5);
                     Square(c, clBlue, 30, 20, 35, 25);
                   },
                   {2, 2, 35, 25}, true, std::pair{15, 12}},
        DamageCase{"ThePicturePutBackAndOnePixelChanged",
                   [](TCanvas& c) {
                     TBitmap picture;
                     picture.SetImage(Picture(0x445566));
                     c.Draw(10, 10, &picture);
                   },
                   [](TCanvas& c) {
                     TBitmap picture;
                     picture.SetImage(Picture(0x445566));
                     c.Draw(10, 10, &picture);
                     picture.SetImage(Picture(0x000001));
                     c.Draw(10, 10, &picture);
                   },
                   {13, 12, 14, 13}, true, std::nullopt},
        // More than the changes can be kept for: the part past it is reported by its bounding box.
        DamageCase{"TheWholeFrameRecolouredTwice", [](TCanvas& c) { Square(c, clRed, 0, 0, 40, 30); },
                   [](TCanvas& c) {
                     Square(c, clBlue, 0, 0, 40, 30);
                     Square(c, clRed, 0, 0, 40, 30);
                     Square(c, clGreen, 0, 10, 40, 12);
                   },
                   {0, 0, 40, 30}, true, std::nullopt},
        // Not tracking (a repaint): the area drawn counts, whatever it held.
        DamageCase{"NotTrackingTheAreaDrawnCounts", [](TCanvas& c) { Square(c, clRed, 0, 0, 40, 30); },
                   [](TCanvas& c) { Square(c, clRed, 5, 5, 20, 20); }, {5, 5, 20, 20}, false, std::nullopt}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(CanvasFixture, AFrameOfANewSizeIsReportedWhole) {
  Square(canvas, clRed, 0, 0, 5, 5);
  frame.Resize(50, 20, kOdd);
  EXPECT_EQ(canvas.TakeDamage().Bounds(), (Rect{0, 0, 50, 20}));
}

TEST(FontSize, PointsBecomeEmPixelsAtNinetySixPerInch) {
  TCanvas canvas;
  const std::pair<int, int> cases[] = {{8, 11}, {20, 27}, {26, 35}, {36, 48}, {54, 72}};
  for (const auto& [points, pixels] : cases) {
    canvas.Font->Size = points;
    EXPECT_EQ(canvas.Font->EmPixels(), pixels) << points << " pt";
  }
}

}  // namespace
