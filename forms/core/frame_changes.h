// Which pixels of a frame hold a new value since the last look. Before a drawing step writes a row's
// pixels it has them kept here; the look compares the frame with what was kept, so a pixel written and
// then put back as it was (a window cleared and its texts drawn again) counts as unchanged.
//
// Each row keeps one span, grown to take in every span written in it. The kept pixels go into one pool,
// so memory follows what was written, not the frame's size. Past a budget nothing more is kept: what is
// written from then on is counted changed by its bounding box, which the look reports whole.
#pragma once

#include <cstddef>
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

  int width_ = 0;
  int height_ = 0;
  std::vector<Span> rows_;  // per row: the span kept so far
  int first_row_ = 0;       // rows_ is empty outside first_row_ .. last_row_ - 1
  int last_row_ = 0;
  std::vector<Kept> kept_;
  std::vector<Pixel> pool_;
  Rect unkept_;  // what was written past the budget
  bool any_ = false;
};

}  // namespace forms
