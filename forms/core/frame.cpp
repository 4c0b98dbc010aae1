/*
 * Holds a frame's pixels either in a vector of its own or in memory a FrameStorage provides, with
 * data_ pointing at whichever holds them. Copying and switching storage gather the pixels into a
 * vector and hand it to Place. Resize does the same without a storage; with one, it lays the kept
 * pixels out directly in the memory provided.
 */
#include "forms/core/frame.h"

#include <algorithm>

namespace forms {

Frame::Frame(const Frame& other)
    : width_(other.width_), height_(other.height_), owned_(other.Pixels().begin(), other.Pixels().end()) {
  // storage_ stays null, so a copy draws in its own vector even when the original lies in a
  // storage.
  data_ = owned_.data();
}

Frame& Frame::operator=(const Frame& other) {
  if (this == &other) return *this;
  // The target keeps its own storage: the copied pixels go into that storage's memory when it
  // provides some.
  std::vector<Pixel> pixels(other.Pixels().begin(), other.Pixels().end());
  Place(std::move(pixels), other.width_, other.height_);
  return *this;
}

void Frame::Resize(int width, int height, Pixel fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // Only a frame without a storage may skip; one in a storage asks again, as its memory may have
  // been renewed.
  if (width == width_ && height == height_ && storage_ == nullptr) return;
  // For example, 100×50 resized to 80×60 keeps the top-left 80×50 block.
  const int keep_w = std::min(width, width_);
  const int keep_h = std::min(height, height_);
  if (storage_ == nullptr) {
    std::vector<Pixel> resized(static_cast<size_t>(width) * height, fill);
    for (int y = 0; y < keep_h; ++y) {
      std::copy_n(Row(y), keep_w, resized.data() + static_cast<size_t>(y) * width);
    }
    Place(std::move(resized), width, height);
    return;
  }
  // The storage's memory may end when it is asked again: what is kept is put aside first, and the
  // new memory is laid out in place, without a whole frame in between.
  std::vector<Pixel> kept(static_cast<size_t>(keep_w) * keep_h);
  for (int y = 0; y < keep_h; ++y) std::copy_n(Row(y), keep_w, kept.data() + static_cast<size_t>(y) * keep_w);
  Pixel* memory = (width > 0 && height > 0) ? storage_->Provide(width, height) : nullptr;
  if (memory == nullptr) {
    owned_.assign(static_cast<size_t>(width) * height, fill);
    memory = owned_.data();
  } else {
    // Emptying owned_ makes InStorage true, since data_ no longer equals owned_.data().
    owned_ = {};
    std::fill_n(memory, static_cast<size_t>(width) * height, fill);
  }
  for (int y = 0; y < keep_h; ++y) {
    std::copy_n(kept.data() + static_cast<size_t>(y) * keep_w, keep_w,
                memory + static_cast<size_t>(y) * width);
  }
  width_ = width;
  height_ = height;
  data_ = memory;
}

void Frame::Fill(const Rect& rect, Pixel pixel) {
  const Rect r = Intersect(rect, Bounds());
  for (int y = r.Top; y < r.Bottom; ++y) std::fill(Row(y) + r.Left, Row(y) + r.Right, pixel);
}

void Frame::UseStorage(FrameStorage* storage) {
  // The pixels are copied out first, as data_ may point into the old storage's memory.
  std::vector<Pixel> pixels(Pixels().begin(), Pixels().end());
  storage_ = storage;
  Place(std::move(pixels), width_, height_);
}

void Frame::Place(std::vector<Pixel> pixels, int width, int height) {
  Pixel* memory =
      (storage_ != nullptr && width > 0 && height > 0) ? storage_->Provide(width, height) : nullptr;
  width_ = width;
  height_ = height;
  if (memory != nullptr) {
    std::copy(pixels.begin(), pixels.end(), memory);
    data_ = memory;
    owned_ = {};
  } else {
    owned_ = std::move(pixels);
    data_ = owned_.data();
  }
}

}  // namespace forms
