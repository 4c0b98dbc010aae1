// Running a program on a screen of some density and comparing its screens: a 96-dpi frame enlarged to
// 200 %, whole frames compared with the pictures kept beside the tests, and what lies beyond the client
// area.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/core/application.h"
#include "forms/core/font_engine.h"
#include "forms/core/frame.h"
#include "forms/core/full_screen.h"
#include "forms/headless/headless.h"
#include "tests/support/doubling_font.h"
#include "tests/support/expected_picture.h"
#include "tests/support/pixels.h"
#include "tests/support/program_fixture.h"

namespace testing_support {

// The frame enlarged two times in each direction, each pixel a 2 × 2 block.
inline forms::Frame Doubled(const forms::Frame& frame) {
  forms::Frame out(frame.Width() * 2, frame.Height() * 2, 0);
  for (int y = 0; y < out.Height(); ++y) {
    for (int x = 0; x < out.Width(); ++x) out.At(x, y) = frame.At(x / 2, y / 2);
  }
  return out;
}

// Enlarges the window to twice its client area and repaints it all; true when everything beyond the
// former client area is the window colour, i.e. the program draws nothing outside it.
inline bool NothingBeyondTheClientArea() {
  namespace headless = forms::headless;
  const int width = headless::Screen().Width(), height = headless::Screen().Height();
  headless::Resize(2 * width, 2 * height);
  headless::Expose();
  const forms::Pixel face = forms::ColorToPixel(forms::clBtnFace);
  return AllPixels(headless::Screen(), {width, 0, 2 * width, 2 * height}, face) &&
         AllPixels(headless::Screen(), {0, height, 2 * width, 2 * height}, face);
}

// A program's first paint and the screen after a game it revealed.
struct FirstAndReveal {
  forms::Frame first;
  forms::Frame reveal;
};

// `run(dpi, fonts)` plays the same game on a screen of `dpi` with `fonts` as face. With a face whose text at
// twice the em is its text doubled: at 96 dpi both screens are the pictures `pictures`/first.bmp and
// `pictures`/reveal.bmp (recorded before the layer had a scale); at 192 they are those screens doubled,
// pixel for pixel: every rectangle and picture on the doubled pixels, every text in its doubled cell.
template <class Run>
void ExpectAsBeforeAtOneAndDoubledAtTwo(Run run, const std::filesystem::path& pictures) {
  DoublingFontEngine fonts;
  const FirstAndReveal at_96 = run(96, &fonts);
  EXPECT_EQ(DifferenceFromPicture(at_96.first, pictures / "first.bmp"), "") << "first paint";
  EXPECT_EQ(DifferenceFromPicture(at_96.reveal, pictures / "reveal.bmp"), "") << "reveal";
  const FirstAndReveal at_192 = run(192, &fonts);
  std::string difference;
  EXPECT_TRUE(SameFrames(at_192.first, Doubled(at_96.first), &difference)) << "first paint: " << difference;
  EXPECT_TRUE(SameFrames(at_192.reveal, Doubled(at_96.reveal), &difference)) << "reveal: " << difference;
}

// A program's screens on the whole screen, and where its client area lies there.
struct FullScreenRun {
  FirstAndReveal screens;
  forms::ClientLayout layout;
};

// The part `area` of a frame, as a frame of its own.
inline forms::Frame Cut(const forms::Frame& frame, const forms::Rect& area) {
  forms::Frame cut(area.Right - area.Left, area.Bottom - area.Top, 0);
  for (int y = 0; y < cut.Height(); ++y) {
    for (int x = 0; x < cut.Width(); ++x) cut.At(x, y) = frame.At(area.Left + x, area.Top + y);
  }
  return cut;
}

// The screens `run` shows in full screen hold, at the layout's place, the screens `window` shows at the
// layout's density, pixel for pixel; every other pixel is the form's colour.
inline void ExpectWindowCentredWithFaceAround(const FullScreenRun& run, const FirstAndReveal& window) {
  const forms::Rect area = run.layout.Area();
  const auto expect = [&](const forms::Frame& full, const forms::Frame& windowed, const char* which) {
    SCOPED_TRACE(which);
    ASSERT_EQ(windowed.Width(), area.Right - area.Left);
    ASSERT_EQ(windowed.Height(), area.Bottom - area.Top);
    const forms::Frame cut = Cut(full, area);
    std::string difference;
    EXPECT_TRUE(SameFrames(cut, windowed, &difference)) << difference;
    const forms::Pixel face = forms::ColorToPixel(forms::clBtnFace);
    EXPECT_EQ(CountPixels(full, full.Bounds(), face) - CountPixels(full, area, face),
              full.Width() * full.Height() - cut.Width() * cut.Height());
  };
  expect(run.screens.first, window.first, "first paint");
  expect(run.screens.reveal, window.reveal, "reveal");
}

}  // namespace testing_support
