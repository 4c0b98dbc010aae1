/*
 * Finds the monitor a window's outer rectangle lands on and shifts the rectangle into its work
 * area. MonitorOf ranks monitors by overlap area and falls back to squared gap only when nothing
 * overlaps. MovedInto moves each axis alone through MovedStart, and KeepOnScreen chains the two.
 * Sums and products run in 64 bits.
 */
#include "forms/core/placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace forms {
namespace {

int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int64_t AreaOf(const Rect& r) {
  // Widened to 64 bits so that the product of two int spans cannot overflow; an empty rectangle
  // counts as 0.
  return r.Empty() ? 0 : int64_t{r.Right - r.Left} * (r.Bottom - r.Top);
}

// The square of the gap between two rectangles that do not overlap.
int64_t GapSquared(const Rect& a, const Rect& b) {
  const int64_t dx = std::max<int64_t>({0, int64_t{b.Left} - a.Right, int64_t{a.Left} - b.Right});
  const int64_t dy = std::max<int64_t>({0, int64_t{b.Top} - a.Bottom, int64_t{a.Top} - b.Bottom});
  return dx * dx + dy * dy;
}

// One axis of MovedInto: the new start of a span [start, end) kept in [low, high).
int MovedStart(int start, int end, int low, int high) {
  const int64_t length = int64_t{end} - start;
  // Example: a span 1000..1500 kept in 0..1080 starts at min(1000, 580) = 580. A span of 1200
  // starting at 100 gives min(100, -120) = -120, which is raised to 0.
  int64_t moved = std::min<int64_t>(start, int64_t{high} - length);  // up or left to fit
  moved = std::max<int64_t>(moved, low);                            // but never past the top or left edge
  return static_cast<int>(moved);
}

}  // namespace

int MonitorOf(const Rect& outer, std::span<const Monitor> monitors) {
  int best = -1;
  int64_t best_overlap = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const int64_t overlap = AreaOf(Intersect(outer, monitors[i].bounds));
    // Strictly greater, so of equal overlaps the first monitor is kept, and a monitor with no
    // overlap is never picked here.
    if (overlap > best_overlap) {
      best = static_cast<int>(i);
      best_overlap = overlap;
    }
  }
  if (best >= 0) return best;
  int64_t best_gap = 0;
  for (size_t i = 0; i < monitors.size(); ++i) {
    const int64_t gap = GapSquared(outer, monitors[i].bounds);
    // Reached only when no monitor overlaps; with an empty list, best stays -1.
    if (best < 0 || gap < best_gap) {
      best = static_cast<int>(i);
      best_gap = gap;
    }
  }
  return best;
}

Rect MovedInto(const Rect& outer, const Rect& area) {
  const int left = MovedStart(outer.Left, outer.Right, area.Left, area.Right);
  const int top = MovedStart(outer.Top, outer.Bottom, area.Top, area.Bottom);
  return {left, top, ClampToInt(int64_t{left} + outer.Right - outer.Left),
          ClampToInt(int64_t{top} + outer.Bottom - outer.Top)};
}

Rect KeepOnScreen(const Rect& outer, const Scale& scale, std::span<const Monitor> monitors) {
  if (scale.IsIdentity()) return outer;
  const int index = MonitorOf(outer, monitors);
  if (index < 0) return outer;
  const Monitor& monitor = monitors[static_cast<size_t>(index)];
  return MovedInto(outer, monitor.work_area.Empty() ? monitor.bounds : monitor.work_area);
}

}  // namespace forms
