// The client area in memory: one pixel (0x00RRGGBB) per client pixel, rows top to bottom. All drawing
// goes here; a backend only shows it.
#pragma once

#include <span>
#include <vector>

#include "forms/core/colors.h"
#include "forms/core/region.h"

namespace forms {

// Memory that a frame can be drawn in place in, owned by someone else: a window's own surface, so that
// showing the frame copies nothing.
class FrameStorage {
 public:
  virtual ~FrameStorage() = default;
  // Memory for `width` × `height` pixels in the frame's format, rows packed top to bottom, or null when
  // there is none of that size (the frame then keeps pixels of its own). Memory handed out before may
  // end with this call.
  virtual Pixel* Provide(int width, int height) = 0;
};

class Frame {
 public:
  Frame() = default;
  Frame(int width, int height, Pixel fill) { Resize(width, height, fill); }
  // A copy has pixels of its own, wherever the original's are.
  Frame(const Frame& other);
  Frame& operator=(const Frame& other);
  ~Frame() = default;

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rect Bounds() const { return {0, 0, width_, height_}; }
  Pixel At(int x, int y) const { return data_[static_cast<size_t>(y) * width_ + x]; }
  Pixel& At(int x, int y) { return data_[static_cast<size_t>(y) * width_ + x]; }
  const Pixel* Row(int y) const { return data_ + static_cast<size_t>(y) * width_; }
  Pixel* Row(int y) { return data_ + static_cast<size_t>(y) * width_; }
  std::span<const Pixel> Pixels() const { return {data_, static_cast<size_t>(width_) * height_}; }

  // Changes the size, keeping what lies in both the old and the new area at its place; new pixels
  // take `fill`. A frame in a storage asks it for memory again even at the same size, since the
  // storage's owner calls this when its memory has been renewed.
  void Resize(int width, int height, Pixel fill);
  // Fills the part of `rect` inside the frame.
  void Fill(const Rect& rect, Pixel pixel);
  // Moves the pixels into `storage`'s memory and draws there from now on; null takes them back into
  // memory of the frame's own. The storage must outlive its use, or be replaced first.
  void UseStorage(FrameStorage* storage);
  // True while the pixels are in a storage's memory.
  bool InStorage() const { return storage_ != nullptr && data_ != nullptr && data_ != owned_.data(); }

 private:
  // Puts `pixels` (width × height) in the storage's memory if it has some, else in the frame's own.
  void Place(std::vector<Pixel> pixels, int width, int height);

  int width_ = 0;
  int height_ = 0;
  Pixel* data_ = nullptr;
  std::vector<Pixel> owned_;
  FrameStorage* storage_ = nullptr;
};

}  // namespace forms
