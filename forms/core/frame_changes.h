// Which pixels of a frame hold a new value since the last look. Before a drawing step writes pixels of
// a row it has them kept here; the look compares the frame with what was kept, so a pixel written and then
// put back as it was (a window cleared and its texts drawn again) counts as unchanged.
//
// A pixel is kept once, the first time it is to be written: a mark per pixel tells which are. The kept
// pixels go into one pool, so memory follows what was written, not the frame's size. Past a budget nothing
// more is kept: what is written from then on is counted changed by its bounding box, reported whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/core/frame.h"
#include "forms/core/region.h"

namespace forms {

class FrameChanges {
 public:
  // The most rectangles a look reports: more are joined, those that add the least area first. A window
  // system takes each rectangle as a request of its own.
  static constexpr size_t kMaxRects = 8;

  // Call before pixels x0..x1-1 of row y of `frame` take new values (the span lies inside the frame).
  void Keep(const Frame& frame, int y, int x0, int x1);
  // The pixels of `frame` whose value differs from the one they held when first kept, as rectangles
  // that never overlap, and a fresh start. A frame whose size changed since counts as changed whole.
  Region Take(const Frame& frame);

 private:
  struct Span {
    int left = 0;
    int right = 0;  // empty when right <= left
  };
  struct Kept {
    int y, left, right;
    size_t at;  // where the pixels lie in the pool
  };

  void Save(const Frame& frame, int y, int left, int right);
  void Restart(int width, int height);
  bool Marked(int y, int x) const { return (marks_[Word(y, x)] >> (x % 64)) & 1; }
  size_t Word(int y, int x) const { return static_cast<size_t>(y) * words_per_row_ + static_cast<size_t>(x / 64); }

  int width_ = 0;
  int height_ = 0;
  size_t words_per_row_ = 0;
  std::vector<uint64_t> marks_;  // a bit per pixel: kept already
  std::vector<Span> rows_;       // per row, while looking: the span that changed
  int first_row_ = 0;            // rows with marks: first_row_ .. last_row_ - 1
  int last_row_ = 0;
  std::vector<Kept> kept_;
  std::vector<Pixel> pool_;
  Rect unkept_;  // what was written past the budget
  bool any_ = false;
};

}  // namespace forms
