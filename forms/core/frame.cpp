#include "forms/core/frame.h"

#include <algorithm>

namespace forms {

void Frame::Resize(int width, int height, Pixel fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  std::vector<Pixel> resized(static_cast<size_t>(width) * height, fill);
  const int keep_w = std::min(width, width_);
  const int keep_h = std::min(height, height_);
  for (int y = 0; y < keep_h; ++y) {
    std::copy_n(Row(y), keep_w, resized.data() + static_cast<size_t>(y) * width);
  }
  pixels_.swap(resized);
  width_ = width;
  height_ = height;
}

void Frame::Fill(const Rect& rect, Pixel pixel) {
  const Rect r = Intersect(rect, Bounds());
  for (int y = r.Top; y < r.Bottom; ++y) std::fill(Row(y) + r.Left, Row(y) + r.Right, pixel);
}

}  // namespace forms
