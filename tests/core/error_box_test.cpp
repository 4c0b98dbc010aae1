// The layer's own error box: its picture on a frame pre-filled with an odd colour, how it wraps its
// text, and what dismisses it. The test fonts make every character a 4 × 7 block 6 pixels apart: all
// alike (the fake font), or each one its own, so that the texts can be read back as drawn (the coded font).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "forms/core/error_box.h"
#include "tests/support/coded_font.h"
#include "tests/support/fake_font.h"
#include "tests/support/pixels.h"

namespace {

using namespace forms;
using testing_support::AllPixels;
using testing_support::CodedFontEngine;
using testing_support::CountPixels;
using testing_support::FakeFontEngine;

constexpr Pixel kOdd = 0x123456;
constexpr Pixel kRed = 0xFF0000;
constexpr Pixel kWhite = 0xFFFFFF;
constexpr Pixel kBlack = 0x000000;
const Pixel kFace = ColorToPixel(clBtnFace);

Frame Picture(const ErrorBoxView& box) {
  Frame frame(box.Width(), box.Height(), kOdd);
  box.Draw(frame);
  return frame;
}

Rect Inside(const Rect& r, int by) { return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by}; }

TEST(ErrorBoxView, DrawsTheStopIconTheTextAndTheFocusedOkButton) {
  CodedFontEngine fonts;
  const ErrorBoxView box("duelpick", "Stream read error.", fonts);
  EXPECT_EQ(box.Title(), "duelpick");
  const Frame frame = Picture(box);
  EXPECT_EQ(CountPixels(frame, frame.Bounds(), kOdd), 0) << "every pixel of the client area is drawn";

  // The icon: a red disc with a white cross through its centre, in the top-left corner.
  const Rect icon = box.IconArea();
  EXPECT_EQ(icon.Right - icon.Left, 32);
  EXPECT_LT(icon.Left, 20);
  EXPECT_LT(icon.Top, 20);
  EXPECT_GT(CountPixels(frame, icon, kRed), 300);
  const int cx = (icon.Left + icon.Right) / 2, cy = (icon.Top + icon.Bottom) / 2;
  EXPECT_EQ(frame.At(cx, cy), kWhite) << "the cross's centre";
  EXPECT_EQ(frame.At(cx - 4, cy - 4), kWhite) << "on a diagonal";
  EXPECT_EQ(frame.At(cx, cy - 5), kRed) << "between the bars";
  EXPECT_EQ(frame.At(icon.Left, icon.Top), kFace) << "outside the disc";

  // The text: 18 characters on one line right of the icon, in black; the box is as wide as it needs.
  const Rect text = box.TextArea();
  EXPECT_GE(text.Left, icon.Right + 8);
  EXPECT_EQ(text.Right - text.Left, 18 * FakeFontEngine::kAdvance);
  EXPECT_EQ(box.Lines(), std::vector<std::string>{"Stream read error."});
  EXPECT_EQ(CodedFontEngine::Read(frame, text.Left, text.Top, text.Right, kBlack), U"Stream read error.");
  EXPECT_EQ(CountPixels(frame, {0, 0, box.Width(), box.ButtonArea().Top}, kBlack), CountPixels(frame, text, kBlack))
      << "nothing black above the button but the text";
  EXPECT_GE(box.Width() - text.Right, 8) << "right margin";

  // The button: 75 × 23, centred below, black default frame, "OK" and a dotted focus rectangle.
  const Rect button = box.ButtonArea();
  EXPECT_EQ(button.Right - button.Left, 75);
  EXPECT_EQ(button.Bottom - button.Top, 23);
  EXPECT_LE(std::abs(button.Left - (box.Width() - button.Right)), 1) << "centred";
  EXPECT_GT(button.Top, std::max(icon.Bottom, text.Bottom));
  EXPECT_LT(box.Height() - button.Bottom, 20);
  std::string wrong;
  EXPECT_TRUE(AllPixels(frame, {button.Left, button.Top, button.Right, button.Top + 1}, kBlack, &wrong)) << wrong;
  EXPECT_TRUE(AllPixels(frame, {button.Left, button.Bottom - 1, button.Right, button.Bottom}, kBlack, &wrong))
      << wrong;
  EXPECT_EQ(frame.At(button.Left + 1, button.Top + 1), kWhite) << "raised: light upper-left bevel";
  const Rect focus = Inside(button, 4);
  EXPECT_EQ(frame.At(focus.Left, focus.Top), kBlack);
  EXPECT_EQ(frame.At(focus.Left + 1, focus.Top), kFace);
  // The caption, read as drawn, and nothing else black inside the focus rectangle.
  const Rect caption = Inside(button, 5);
  EXPECT_EQ(CodedFontEngine::ReadWithin(frame, caption, kBlack), U"OK");
  int ink_left = caption.Right, ink_right = caption.Left;
  for (int x = caption.Left; x < caption.Right; ++x) {
    if (CountPixels(frame, {x, caption.Top, x + 1, caption.Bottom}, kBlack) == 0) continue;
    ink_left = std::min(ink_left, x);
    ink_right = std::max(ink_right, x + 1);
  }
  EXPECT_LE(std::abs((ink_left - button.Left) - (button.Right - ink_right)), 1) << "the caption centred";
}

// On a denser screen the box grows as the game does: at a whole factor everything but the text is the
// 96-dpi picture enlarged pixel for pixel; at a fractional one every line is still one crisp colour
// (round(scale) pixels wide), and the text keeps its place, mapped.
TEST(ErrorBoxView, GrowsWithTheScreensScaleAndKeepsItsLinesCrisp) {
  FakeFontEngine fonts;
  const ErrorBoxView box("duelpick", "Stream read error.", fonts);
  const Frame design = Picture(box);
  const Rect text = box.TextArea(), button = box.ButtonArea();

  const Scale twice(192);
  Frame doubled(static_cast<int>(twice.Edge(box.Width())), static_cast<int>(twice.Edge(box.Height())), kOdd);
  box.Draw(doubled, twice);
  EXPECT_EQ(CountPixels(doubled, doubled.Bounds(), kOdd), 0) << "every pixel of the client area is drawn";
  // The caption's cell: "OK" centred in the button.
  const Rect caption{button.Left + 20, button.Top + 4, button.Right - 20, button.Bottom - 4};
  int compared = 0;
  for (int y = 0; y < doubled.Height(); ++y) {
    for (int x = 0; x < doubled.Width(); ++x) {
      if (text.Contains(x / 2, y / 2) || caption.Contains(x / 2, y / 2)) continue;
      ASSERT_EQ(doubled.At(x, y), design.At(x / 2, y / 2)) << "at (" << x << "," << y << ")";
      ++compared;
    }
  }
  EXPECT_GT(compared, doubled.Width() * doubled.Height() / 2);
  // The text: the same blocks at their mapped pen positions.
  EXPECT_EQ(CountPixels(doubled, twice.Area(text), kBlack), 16 * 4 * 7);

  const Scale half_again(144);
  Frame wide(static_cast<int>(half_again.Edge(box.Width())), static_cast<int>(half_again.Edge(box.Height())), kOdd);
  box.Draw(wide, half_again);
  EXPECT_EQ(CountPixels(wide, wide.Bounds(), kOdd), 0);
  const Rect outer = half_again.Area(button);
  EXPECT_EQ(half_again.LineWidth(), 2);
  for (int x = outer.Left; x < outer.Right; ++x) {
    for (const int y : {outer.Top, outer.Top + 1, outer.Bottom - 2, outer.Bottom - 1}) {
      ASSERT_EQ(wide.At(x, y), kBlack) << "the default button's frame at (" << x << "," << y << ")";
    }
  }
  EXPECT_EQ(wide.At(outer.Left + 2, outer.Top + 2), ColorToPixel(kSystemColorFlag | 20)) << "the bevel's highlight";
  EXPECT_EQ(CountPixels(wide, half_again.Area(text), kBlack), 16 * 4 * 7);
}

TEST(ErrorBoxView, PressedButtonShowsDownOnlyWhileThePointerIsOnIt) {
  FakeFontEngine fonts;
  ErrorBoxView box("t", "x", fonts);
  const Rect button = box.ButtonArea();
  const auto bevel = [&] { return Picture(box).At(button.Left + 1, button.Top + 1); };
  EXPECT_EQ(bevel(), kWhite);
  box.MouseDown(button.Left + 10, button.Top + 10);
  EXPECT_NE(bevel(), kWhite) << "down";
  box.MouseMove(button.Left - 5, button.Top + 10);
  EXPECT_EQ(bevel(), kWhite) << "pointer left it: up";
  box.MouseMove(button.Left + 5, button.Top + 10);
  EXPECT_NE(bevel(), kWhite) << "pointer back on it: down again";
}

struct WrapCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// A failing case names itself.
void PrintTo(const WrapCase& c, std::ostream* out) { *out << c.name; }

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// kMaxTextWidth / 6 = 80 characters fit a line.
const std::string k79 = Repeat("a", 79);
const std::string k80 = Repeat("b", 80);
const std::string kCyrillic38 = Repeat("Жж", 19);

const WrapCase kWrapCases[] = {
    {"ShortTextOneLine", "Not enough timers available.", {"Not enough timers available."}},
    {"EightyCharactersFit", k80, {k80}},
    {"BreaksAfterTheLastSpaceThatFits", k79 + " cd ef", {k79, "cd ef"}},
    {"SpacesAtTheBreakAreDropped", k79 + "   next", {k79, "next"}},
    {"LongWordBrokenWhereItMust", k80 + "cc", {k80, "cc"}},
    {"LongPathAfterAWordStartsOnANewLineThenBreaks",
     "Cannot open file \"/" + Repeat("d", 100) + "\".",
     {"Cannot open file", "\"/" + Repeat("d", 78), Repeat("d", 22) + "\"."}},
    // Characters count as characters, not as their UTF-8 bytes.
    {"CyrillicWholeCountedByCharacter", kCyrillic38 + " " + kCyrillic38, {kCyrillic38 + " " + kCyrillic38}},
    {"CyrillicBreaksAtTheSpace", kCyrillic38 + " " + kCyrillic38 + " ЯЯЯЯ", {kCyrillic38 + " " + kCyrillic38, "ЯЯЯЯ"}},
    {"LineBreaksKept", "one\r\ntwo\nthree", {"one", "two", "three"}},
};

class ErrorBoxWrapping : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ErrorBoxWrapping, WrapsAsTheMessageBoxDoesAndDrawsEachLine) {
  CodedFontEngine fonts;
  const ErrorBoxView box("t", GetParam().text, fonts);
  const std::vector<std::string> lines = box.Lines();
  EXPECT_EQ(lines, GetParam().lines);
  // Each line on the picture, read back where it stands.
  const Frame frame = Picture(box);
  const Rect text = box.TextArea();
  for (size_t i = 0; i < GetParam().lines.size(); ++i) {
    EXPECT_EQ(CodedFontEngine::Read(frame, text.Left, text.Top + static_cast<int>(i) * 11, text.Right, kBlack),
              CodedFontEngine::Characters(GetParam().lines[i]))
        << "line " << i;
  }
  EXPECT_LE(box.TextArea().Right - box.TextArea().Left, ErrorBoxView::kMaxTextWidth);
  EXPECT_EQ(box.TextArea().Bottom - box.TextArea().Top, static_cast<int>(lines.size()) * 11);
  // A text taller than the icon pushes the button down.
  EXPECT_GT(box.ButtonArea().Top, box.TextArea().Bottom);
}

INSTANTIATE_TEST_SUITE_P(Texts, ErrorBoxWrapping, ::testing::ValuesIn(kWrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A carriage return draws nothing, so the box measures none: a message with "\r\n" (or a stray "\r") gives
// the box, the lines and the picture of the same message without it.
TEST(ErrorBoxView, ACarriageReturnIsNeitherDrawnNorMeasured) {
  const std::string with_return[] = {
      "Cannot open file \"key.bmp\".\r\nNo such file or directory.",
      "short\r\na line longer than the first one",
      "two\r\n\r\nbreaks",
      "a stray\r return",
      k79 + "\r" + " cd",
  };
  FakeFontEngine fonts;
  for (const std::string& text : with_return) {
    SCOPED_TRACE(text);
    std::string without = text;
    std::erase(without, '\r');
    const ErrorBoxView box("t", text, fonts), plain("t", without, fonts);
    EXPECT_EQ(box.Width(), plain.Width());
    EXPECT_EQ(box.Height(), plain.Height());
    EXPECT_EQ(box.TextArea(), plain.TextArea());
    if (text.find("\r\n") != std::string::npos) {
      EXPECT_EQ(box.Lines(), plain.Lines());
    }
    std::string difference;
    EXPECT_TRUE(testing_support::SameFrames(Picture(box), Picture(plain), &difference)) << difference;
  }
}

struct DismissCase {
  const char* name;
  std::vector<std::string> steps;  // "key N", "down X Y", "move X Y", "up X Y"; positions from the button's corner
  bool dismissed;
};

const DismissCase kDismissCases[] = {
    {"Enter", {"key 13"}, true},
    {"Space", {"key 32"}, true},
    {"Escape", {"key 27"}, true},
    {"OtherKeysDoNothing", {"key 65", "key 9", "key 79"}, false},
    {"ClickOnOk", {"down 30 10", "up 30 10"}, true},
    {"ReleaseElsewhereDoesNot", {"down 30 10", "up 30 40"}, false},
    {"PressElsewhereThenReleaseOnOkDoesNot", {"down -20 10", "up 30 10"}, false},
    {"BackOnOkBeforeTheRelease", {"down 1 1", "move 90 10", "move 60 20", "up 60 20"}, true},
    {"ReleaseOnTheButtonsOuterEdgeOnly", {"down 0 0", "up 75 23"}, false},
};

class ErrorBoxDismissal : public ::testing::TestWithParam<DismissCase> {};

TEST_P(ErrorBoxDismissal, OnlyOkEnterSpaceAndEscapeDismiss) {
  FakeFontEngine fonts;
  ErrorBoxView box("t", "text", fonts);
  const Rect b = box.ButtonArea();
  bool answer = false;
  for (const std::string& step : GetParam().steps) {
    char kind[8] = {};
    int a = 0, c = 0;
    ASSERT_GE(std::sscanf(step.c_str(), "%7s %d %d", kind, &a, &c), 2) << step;
    const std::string k = kind;
    if (k == "key") answer = box.KeyDown(static_cast<WORD>(a));
    if (k == "down") answer = box.MouseDown(b.Left + a, b.Top + c);
    if (k == "move") box.MouseMove(b.Left + a, b.Top + c);
    if (k == "up") answer = box.MouseUp(b.Left + a, b.Top + c);
  }
  EXPECT_EQ(answer, GetParam().dismissed);
  EXPECT_EQ(box.Dismissed(), GetParam().dismissed);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ErrorBoxDismissal, ::testing::ValuesIn(kDismissCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
