#include "forms/core/frame_changes.h"

#include <algorithm>
#include <cstdint>

namespace forms {
namespace {

int64_t Area(const Rect& r) { return int64_t{r.Right - r.Left} * (r.Bottom - r.Top); }

// Joins neighbours (the rectangles lie in order down the frame, each on rows of its own) until at most
// `most` are left, each time the pair whose bounding box adds the least area.
void JoinDownTo(std::vector<Rect>& rects, size_t most) {
  while (rects.size() > most) {
    size_t best = 0;
    int64_t best_added = INT64_MAX;
    for (size_t i = 0; i + 1 < rects.size(); ++i) {
      const int64_t added = Area(Union(rects[i], rects[i + 1])) - Area(rects[i]) - Area(rects[i + 1]);
      if (added < best_added) best_added = added, best = i;
    }
    rects[best] = Union(rects[best], rects[best + 1]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best) + 1);
  }
}

}  // namespace

void FrameChanges::Restart(int width, int height) {
  width_ = width;
  height_ = height;
  rows_.assign(static_cast<size_t>(height), Span{});
  first_row_ = last_row_ = 0;
  any_ = false;
}

void FrameChanges::Note(const Frame& frame, int y, int x0, int x1) {
  if (x0 >= x1) return;
  if (frame.Width() != width_ || frame.Height() != height_) {
    // A new size: the spans no longer line up with the frame, which is reported whole.
    resized_ = resized_ || any_;
    Restart(frame.Width(), frame.Height());
  }
  if (!any_) first_row_ = y, last_row_ = y + 1;
  any_ = true;
  first_row_ = std::min(first_row_, y);
  last_row_ = std::max(last_row_, y + 1);
  Span& span = rows_[y];
  span.left = span.right > span.left ? std::min(span.left, x0) : x0;
  span.right = std::max(span.right, x1);
}

Region FrameChanges::Take(const Frame& frame) {
  Region changes;
  if (!any_ && !resized_) return changes;
  if (resized_ || frame.Width() != width_ || frame.Height() != height_) {
    changes.Add(frame.Bounds());
    Restart(frame.Width(), frame.Height());
    resized_ = false;
    return changes;
  }
  // Rows in a run whose spans meet make one rectangle.
  std::vector<Rect> rects;
  bool open = false;
  for (int y = first_row_; y < last_row_; ++y) {
    const Span& span = rows_[y];
    if (span.right <= span.left) {
      open = false;
      continue;
    }
    Rect* last = open ? &rects.back() : nullptr;
    if (last != nullptr && span.left <= last->Right && span.right >= last->Left) {
      last->Left = std::min(last->Left, span.left);
      last->Right = std::max(last->Right, span.right);
      last->Bottom = y + 1;
    } else {
      rects.push_back({span.left, y, span.right, y + 1});
      open = true;
    }
  }
  JoinDownTo(rects, kMaxRects);
  for (const Rect& r : rects) changes.Add(r);
  std::fill(rows_.begin() + first_row_, rows_.begin() + last_row_, Span{});
  first_row_ = last_row_ = 0;
  any_ = false;
  return changes;
}

}  // namespace forms
