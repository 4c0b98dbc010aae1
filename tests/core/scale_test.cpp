// Drawing and input on screens of other densities than 96 pixels per inch: the mapping of edges and
// presses, the canvas's three operations at a scale, and the form on a scaled screen.
#include <gtest/gtest.h>

#include "forms/core/bitmap.h"
#include "forms/core/canvas.h"
#include "forms/core/scale.h"
#include "forms/headless/headless.h"
#include "tests/core/test_form.h"
#include "tests/support/doubling_font.h"
#include "tests/support/fake_font.h"
#include "tests/support/pixels.h"
#include "tests/support/scaled_screens.h"

namespace {

using namespace forms;
using testing_support::AllPixels;
using testing_support::Doubled;
using testing_support::SameFrames;

constexpr Pixel kOdd = 0x123456;
// The densities of the usual desktop scales: 100 %, 125 %, 150 %, 175 %, 200 %, 300 %, and the highest.
constexpr int kDensities[] = {96, 120, 144, 168, 192, 288, 480};

TEST(Scale, EdgesTileAndEveryDevicePixelBelongsToOneDesignPixel) {
  for (const int dpi : kDensities) {
    SCOPED_TRACE(dpi);
    const Scale scale(dpi);
    EXPECT_EQ(scale.Edge(0), 0);
    const int64_t narrow = dpi / 96, wide = (dpi + 95) / 96;
    for (int v = -40; v < 700; ++v) {
      const int64_t step = scale.Edge(v + 1) - scale.Edge(v);
      ASSERT_TRUE(step == narrow || step == wide) << "pixel " << v << " is " << step << " device pixels";
    }
    for (int d = static_cast<int>(scale.Edge(-40)); d < scale.Edge(700); ++d) {
      const int v = scale.DesignPixel(d);
      ASSERT_TRUE(scale.Edge(v) <= d && d < scale.Edge(v + 1)) << "device pixel " << d << " mapped to " << v;
    }
  }
}

TEST(Scale, ClientSizesLinesAndEmHeightsAtTheUsualDensities) {
  struct Case {
    int dpi;
    int pad_width, pad_height, pick_width, pick_height;  // the two windows' client areas
    int line;
    int em_20pt;  // 27 pixels at 96 dpi
  };
  const Case cases[] = {
      {96, 617, 266, 601, 437, 1, 27},      {120, 771, 333, 751, 546, 1, 34},
      {144, 926, 399, 902, 656, 2, 41},     {168, 1080, 466, 1052, 765, 2, 47},
      {192, 1234, 532, 1202, 874, 2, 54},   {288, 1851, 798, 1803, 1311, 3, 81},
  };
  for (const Case& c : cases) {
    const Scale scale(c.dpi);
    EXPECT_EQ(scale.Edge(617), c.pad_width) << c.dpi;
    EXPECT_EQ(scale.Edge(266), c.pad_height) << c.dpi;
    EXPECT_EQ(scale.Edge(601), c.pick_width) << c.dpi;
    EXPECT_EQ(scale.Edge(437), c.pick_height) << c.dpi;
    EXPECT_EQ(scale.LineWidth(), c.line) << c.dpi;
    EXPECT_EQ(scale.Em(27), c.em_20pt) << c.dpi;
  }
  // Screens below 96 dpi keep the designed pixels; absurd densities are capped.
  EXPECT_EQ(Scale(72).Dpi(), 96);
  EXPECT_EQ(Scale(0).Dpi(), 96);
  EXPECT_EQ(Scale(100000).Dpi(), Scale::kMaxDpi);
}

struct ScaledCanvas {
  ScaledCanvas(int dpi, int width, int height) : frame(width, height, kOdd) {
    canvas.SetTarget(&frame);
    canvas.SetScale(Scale(dpi));
    canvas.SetClip(Region(frame.Bounds()));
  }
  Frame frame;
  TCanvas canvas;
};

// Each rectangle alone: its mapped box, an outline of one line width on every side (never wider than the
// box), the brush inside, nothing outside. Together: rectangles that share edges tile without gap or
// overlap.
TEST(CanvasAtScale, RectanglesCoverTheirMappedEdgesWithCrispOutlinesAndTile) {
  const Rect shapes[] = {{3, 4, 10, 9}, {10, 4, 17, 9}, {3, 9, 17, 13}, {17, 4, 18, 13}, {3, 13, 18, 14}};
  for (const int dpi : kDensities) {
    SCOPED_TRACE(dpi);
    const Scale scale(dpi);
    const int line = scale.LineWidth();
    for (const Rect& shape : shapes) {
      ScaledCanvas c(dpi, scale.Area({0, 0, 20, 16}).Right, scale.Area({0, 0, 20, 16}).Bottom);
      c.canvas.Pen->Color = clRed;
      c.canvas.Brush->Color = clBlue;
      c.canvas.Rectangle(shape.Left, shape.Top, shape.Right, shape.Bottom);
      const Rect box = scale.Area(shape);
      for (int y = 0; y < c.frame.Height(); ++y) {
        for (int x = 0; x < c.frame.Width(); ++x) {
          Pixel expected = kOdd;
          if (box.Contains(x, y)) {
            const bool band = x < box.Left + line || x >= box.Right - line || y < box.Top + line ||
                              y >= box.Bottom - line;
            expected = ColorToPixel(band ? clRed : clBlue);
          }
          ASSERT_EQ(c.frame.At(x, y), expected) << "(" << x << "," << y << ") of " << box.Left << "," << box.Top
                                                << "-" << box.Right << "," << box.Bottom;
        }
      }
    }
    // All five together: each pixel of the 3..18 × 4..14 block is covered, by one rectangle only.
    ScaledCanvas all(dpi, scale.Area({0, 0, 20, 16}).Right, scale.Area({0, 0, 20, 16}).Bottom);
    const TColor brushes[] = {clBlue, clGreen, clYellow, clAqua, clFuchsia};
    for (size_t i = 0; i < std::size(shapes); ++i) {
      all.canvas.Pen->Color = brushes[i];
      all.canvas.Brush->Color = brushes[i];
      all.canvas.Rectangle(shapes[i].Left, shapes[i].Top, shapes[i].Right, shapes[i].Bottom);
    }
    for (size_t i = 0; i < std::size(shapes); ++i) {
      std::string where;
      EXPECT_TRUE(AllPixels(all.frame, scale.Area(shapes[i]), ColorToPixel(brushes[i]), &where)) << where;
    }
    EXPECT_EQ(testing_support::CountPixels(all.frame, all.frame.Bounds(), kOdd),
              all.frame.Width() * all.frame.Height() - (scale.Edge(18) - scale.Edge(3)) * (scale.Edge(14) - scale.Edge(4)));
  }
}

TEST(CanvasAtScale, TextFillsItsMappedCellAndInksOnlyInsideIt) {
  testing_support::FakeFontEngine fonts;
  for (const int dpi : kDensities) {
    SCOPED_TRACE(dpi);
    const Scale scale(dpi);
    ScaledCanvas c(dpi, scale.Area({0, 0, 60, 30}).Right, scale.Area({0, 0, 60, 30}).Bottom);
    c.canvas.SetFontEngine(&fonts);
    c.canvas.Brush->Color = clRed;
    c.canvas.Font->Color = clNavy;
    c.canvas.TextOut(7, 5, "ab c");
    const Rect cell = scale.Area({7, 5, 7 + c.canvas.TextWidth("ab c"), 5 + c.canvas.TextHeight("ab c")});
    int ink = 0;
    for (int y = 0; y < c.frame.Height(); ++y) {
      for (int x = 0; x < c.frame.Width(); ++x) {
        const Pixel p = c.frame.At(x, y);
        if (!cell.Contains(x, y)) {
          ASSERT_EQ(p, kOdd) << "(" << x << "," << y << ") outside the cell";
        } else {
          ASSERT_TRUE(p == ColorToPixel(clRed) || p == ColorToPixel(clNavy)) << "(" << x << "," << y << ")";
          ink += p == ColorToPixel(clNavy);
        }
      }
    }
    EXPECT_EQ(ink, 3 * 4 * 7) << "three glyphs of the engine's size: the glyphs come from the engine at the scaled em";
    EXPECT_EQ(c.frame.At(cell.Left, cell.Top), ColorToPixel(clRed));
  }
}

// At 200 % a text at twice the em and a picture are exactly the 96-dpi drawing, doubled.
TEST(CanvasAtScale, AtTwoTextsAndPicturesAreTheDoubledDrawing) {
  testing_support::DoublingFontEngine fonts;
  TBitmap picture;
  DecodedImage image{5, 3, {}};
  for (uint32_t i = 0; i < 15; ++i) image.pixels.push_back(i * 0x0F1021u);
  picture.SetImage(image);
  const auto draw = [&](int dpi) {
    const Scale scale(dpi);
    ScaledCanvas c(dpi, scale.Area({0, 0, 80, 40}).Right, scale.Area({0, 0, 80, 40}).Bottom);
    c.canvas.SetFontEngine(&fonts);
    c.canvas.Draw(60, 30, &picture);
    for (const int size : {8, 20, 26}) {
      c.canvas.Font->Size = size;
      c.canvas.Brush->Color = size == 20 ? clRed : clYellow;
      c.canvas.TextOut(3 + size, size - 5, "Ab 1");
    }
    return c.frame;
  };
  std::string difference;
  EXPECT_TRUE(SameFrames(draw(192), Doubled(draw(96)), &difference)) << difference;
}

TEST(CanvasAtScale, PicturesAreAveragedByAreaAtFractionalFactors) {
  // Black, white, black, stretched to five pixels at 150 %: each device pixel covers 0.6 of a picture
  // pixel; the second and fourth straddle a boundary, one third white or black, and take that share.
  TBitmap picture;
  picture.SetImage({3, 1, {0, 0xFFFFFF, 0}});
  ScaledCanvas c(144, 6, 3);
  c.canvas.Draw(0, 0, &picture);
  const Pixel expected[] = {0, 0x555555, 0xFFFFFF, 0x555555, 0, kOdd};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 6; ++x) EXPECT_EQ(c.frame.At(x, y), y < 2 ? expected[x] : kOdd) << x << "," << y;
  }
}

// A picture partly off the frame shows the same pixels as the whole enlargement would, and nothing else.
// (The two places differ by 8 design pixels, a whole number of device pixels at these factors, so that
// both enlargements have the same size.)
TEST(CanvasAtScale, PicturePartlyOffTheFrameShowsTheSamePixels) {
  TBitmap picture;
  DecodedImage image{7, 5, {}};
  for (uint32_t i = 0; i < 35; ++i) image.pixels.push_back(0x010203u * i * 7);
  picture.SetImage(image);
  for (const int dpi : {120, 144, 168}) {
    const Scale scale(dpi);
    ScaledCanvas whole(dpi, scale.Area({0, 0, 20, 20}).Right, scale.Area({0, 0, 20, 20}).Bottom);
    whole.canvas.Draw(6, 6, &picture);
    ScaledCanvas part(dpi, scale.Area({0, 0, 8, 9}).Right, scale.Area({0, 0, 8, 9}).Bottom);
    part.canvas.Draw(-2, -2, &picture);
    const int shift = static_cast<int>(scale.Edge(6) - scale.Edge(-2));
    // The whole enlargement covers its mapped area, and only it.
    const Rect whole_area = scale.Area({6, 6, 13, 11});
    EXPECT_EQ(testing_support::CountPixels(whole.frame, whole_area, kOdd), 0) << dpi;
    EXPECT_EQ(testing_support::CountPixels(whole.frame, whole.frame.Bounds(), kOdd),
              whole.frame.Width() * whole.frame.Height() -
                  (whole_area.Right - whole_area.Left) * (whole_area.Bottom - whole_area.Top))
        << dpi;
    // The part frame, pixel for pixel, is the whole frame's window at the shift: the visible part of the
    // picture, and the untouched background beside it.
    int picture_pixels = 0;
    for (int y = 0; y < part.frame.Height(); ++y) {
      for (int x = 0; x < part.frame.Width(); ++x) {
        const Pixel expected = whole.frame.At(x + shift, y + shift);
        ASSERT_EQ(part.frame.At(x, y), expected) << dpi << " at " << x << "," << y;
        picture_pixels += whole_area.Contains(x + shift, y + shift);
      }
    }
    // What was compared: the picture's visible part, 5 × 3 of its 7 × 5 design pixels, enlarged.
    EXPECT_EQ(picture_pixels, (scale.Edge(13) - scale.Edge(8)) * (scale.Edge(11) - scale.Edge(8))) << dpi;
  }
}

// The form on a screen of 150 %: its client area and place, presses at the design pixel they lie in, and
// a move to a screen of 200 %.
TEST(FormAtScale, BuildsScaledMapsPressesBackAndRedrawsAtANewDensity) {
  headless::Session session("Test.Program.exe", 144);
  testing_support::TTestForm* form = nullptr;
  session.Start(form);
  testing_support::FakeFontEngine fonts;
  form->Canvas->SetFontEngine(&fonts);
  EXPECT_EQ(headless::WindowDefinition().client_width, 60);
  const platform::WindowDesign& on_screen = headless::WindowOnScreen();
  EXPECT_EQ(on_screen.client_width, 90);
  EXPECT_EQ(on_screen.client_height, 60);
  EXPECT_EQ(on_screen.left, 15);
  EXPECT_EQ(on_screen.top, 30);
  EXPECT_EQ(headless::Screen().Width(), 90);
  EXPECT_EQ(headless::Screen().Height(), 60);

  // Device pixels 0 and 1 are design pixel 0; 2 is 1; 89 and 59 are the last ones, 59 and 39.
  for (const auto& [x, y] : {std::pair{0, 1}, std::pair{2, 2}, std::pair{89, 59}}) headless::Click(x, y);
  EXPECT_EQ(std::vector<std::string>(form->log.end() - 3, form->log.end()),
            (std::vector<std::string>{"mouse 0 0,0", "mouse 0 1,1", "mouse 0 59,39"}));

  form->on_paint = [&] {
    form->Canvas->Pen->Color = clBlue;
    form->Canvas->Brush->Color = clBlue;
    form->Canvas->Rectangle(0, 0, 60, 40);
  };
  headless::QueueDpiChange(192, 120, 80);
  headless::Pump();
  EXPECT_EQ(form->paint_clips.back().Bounds(), (Rect{0, 0, 120, 80}));
  std::string where;
  EXPECT_TRUE(AllPixels(headless::Screen(), {0, 0, 120, 80}, ColorToPixel(clBlue), &where)) << where;
  headless::Click(119, 79);
  EXPECT_EQ(form->log.back(), "mouse 0 59,39");
}

}  // namespace
