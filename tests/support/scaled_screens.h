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

}  // namespace testing_support
