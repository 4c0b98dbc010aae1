/*
 * Pixel queries for tests: counting and checking the pixels of a rectangle clipped to the frame,
 * and comparing whole frames. PixelText names a pixel's red, green and blue bytes in the messages.
 */
#include "tests/support/pixels.h"

#include <cstdio>

namespace testing_support {

std::string PixelText(forms::Pixel pixel) {
  char text[32];
  std::snprintf(text, sizeof text, "rgb(%u,%u,%u)", (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
  return text;
}

int CountPixels(const forms::Frame& frame, const forms::Rect& rect, forms::Pixel pixel) {
  // Clipping first keeps every At inside the frame; the loops exclude the right and bottom edges.
  const forms::Rect r = forms::Intersect(rect, frame.Bounds());
  int count = 0;
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) count += frame.At(x, y) == pixel;
  }
  return count;
}

bool AllPixels(const forms::Frame& frame, const forms::Rect& rect, forms::Pixel pixel, std::string* first_wrong) {
  // Rows are scanned top to bottom, each left to right, so the pixel named is the topmost wrong
  // one, then the leftmost.
  const forms::Rect r = forms::Intersect(rect, frame.Bounds());
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) {
      if (frame.At(x, y) != pixel) {
        if (first_wrong != nullptr) {
          *first_wrong = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + PixelText(frame.At(x, y)) +
                         ", expected " + PixelText(pixel);
        }
        return false;
      }
    }
  }
  return true;
}

bool SameFrames(const forms::Frame& a, const forms::Frame& b, std::string* first_difference) {
  // Sizes are compared first so that the pixel loop never reads beyond the smaller frame.
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    if (first_difference != nullptr) {
      *first_difference = "sizes differ: " + std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + " vs " +
                          std::to_string(b.Width()) + "x" + std::to_string(b.Height());
    }
    return false;
  }
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.At(x, y) != b.At(x, y)) {
        if (first_difference != nullptr) {
          *first_difference = "(" + std::to_string(x) + "," + std::to_string(y) + "): " + PixelText(a.At(x, y)) +
                              " vs " + PixelText(b.At(x, y));
        }
        return false;
      }
    }
  }
  return true;
}

}  // namespace testing_support
