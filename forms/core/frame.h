// The client area in memory: one pixel (0x00RRGGBB) per client pixel, rows top to bottom. All drawing
// goes here; a backend only shows it.
#pragma once

#include <vector>

#include "forms/core/colors.h"
#include "forms/core/region.h"

namespace forms {

class Frame {
 public:
  Frame() = default;
  Frame(int width, int height, Pixel fill) { Resize(width, height, fill); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect Bounds() const { return {0, 0, width_, height_}; }
  Pixel At(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  Pixel& At(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  const Pixel* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  Pixel* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const std::vector<Pixel>& Pixels() const { return pixels_; }

  // Changes the size, keeping what lies in both the old and the new area at its place; new pixels
  // take `fill`.
  void Resize(int width, int height, Pixel fill);
  // Fills the part of `rect` inside the frame.
  void Fill(const Rect& rect, Pixel pixel);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Pixel> pixels_;
};

}  // namespace forms
