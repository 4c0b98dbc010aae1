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
  words_per_row_ = static_cast<size_t>(width + 63) / 64;
  marks_.assign(words_per_row_ * static_cast<size_t>(height), 0);
  rows_.assign(static_cast<size_t>(height), Span{});
  first_row_ = last_row_ = 0;
  kept_.clear();
  pool_.clear();
  unkept_ = {};
  any_ = false;
}

void FrameChanges::Save(const Frame& frame, int y, int left, int right) {
  const size_t count = static_cast<size_t>(right - left);
  // A quarter of the frame: a step that changes more than that is most of a repaint.
  const size_t budget = static_cast<size_t>(width_) * height_ / 4;
  if (pool_.size() + count > budget) {
    unkept_ = Union(unkept_, {left, y, right, y + 1});
    return;
  }
  for (int x = left; x < right; ++x) marks_[Word(y, x)] |= uint64_t{1} << (x % 64);
  kept_.push_back({y, left, right, pool_.size()});
  const Pixel* row = frame.Row(y);
  pool_.insert(pool_.end(), row + left, row + right);
}

void FrameChanges::Keep(const Frame& frame, int y, int x0, int x1) {
  if (x0 >= x1) return;
  if (frame.Width() != width_ || frame.Height() != height_) {
    // A new size: what was kept no longer lines up with the frame, which is reported whole.
    const bool changed = any_;
    Restart(frame.Width(), frame.Height());
    if (changed) unkept_ = frame.Bounds();
  }
  if (!any_) first_row_ = y, last_row_ = y + 1;
  any_ = true;
  first_row_ = std::min(first_row_, y);
  last_row_ = std::max(last_row_, y + 1);
  if (!unkept_.Empty()) {  // past the budget already
    unkept_ = Union(unkept_, {x0, y, x1, y + 1});
    return;
  }
  // Each stretch of pixels not kept yet is kept; those kept before hold what they held at first.
  int x = x0;
  while (x < x1) {
    while (x < x1 && Marked(y, x)) ++x;
    const int start = x;
    while (x < x1 && !Marked(y, x)) ++x;
    if (x > start) Save(frame, y, start, x);
  }
}

Region FrameChanges::Take(const Frame& frame) {
  Region changes;
  if (!any_ && unkept_.Empty()) return changes;
  if (frame.Width() != width_ || frame.Height() != height_) {
    changes.Add(frame.Bounds());
    Restart(frame.Width(), frame.Height());
    return changes;
  }
  // The rows' spans collect what really changed.
  for (const Kept& k : kept_) {
    const Pixel* now = frame.Row(k.y) + k.left;
    const Pixel* was = pool_.data() + k.at;
    const int count = k.right - k.left;
    const int first = static_cast<int>(std::mismatch(now, now + count, was).first - now);
    if (first == count) continue;
    int last = count - 1;
    while (now[last] == was[last]) --last;
    Span& span = rows_[k.y];
    const int left = k.left + first, right = k.left + last + 1;
    span.left = span.right > span.left ? std::min(span.left, left) : left;
    span.right = std::max(span.right, right);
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
  changes.Add(unkept_);
  std::fill(rows_.begin() + first_row_, rows_.begin() + last_row_, Span{});
  std::fill(marks_.begin() + static_cast<std::ptrdiff_t>(Word(first_row_, 0)),
            marks_.begin() + static_cast<std::ptrdiff_t>(Word(last_row_, 0)), 0);
  first_row_ = last_row_ = 0;
  kept_.clear();
  pool_.clear();
  unkept_ = {};
  any_ = false;
  return changes;
}

}  // namespace forms
