// Which pixels of a frame took a new value since the last look. A drawing step tells, row by row, the
// stretch it really changed (it compares before it writes: a fill over pixels of its own colour, or a
// glyph over the same glyph, changes nothing); the look joins the rows' stretches into a few rectangles.
//
// Nothing of the old pixels is kept: a pixel changed by one step and put back by a later one (a window
// cleared and its texts drawn again) counts as changed.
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

  // Pixels x0..x1-1 of row y of `frame` took (or are taking) new values; the span lies inside the frame.
  void Note(const Frame& frame, int y, int x0, int x1);
  // What changed, as rectangles that never overlap, and a fresh start. A frame whose size changed since
  // counts as changed whole.
  Region Take(const Frame& frame);

 private:
  struct Span {
    int left = 0;
    int right = 0;  // empty when right <= left
  };

  void Restart(int width, int height);

  int width_ = 0;
  int height_ = 0;
  std::vector<Span> rows_;  // per row: the span that changed
  int first_row_ = 0;       // rows with a span: first_row_ .. last_row_ - 1
  int last_row_ = 0;
  bool any_ = false;
  bool resized_ = false;
};

}  // namespace forms
