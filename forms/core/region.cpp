/*
 * Intersects and joins rectangles and keeps a region as rectangles that never overlap. Add cuts
 * the new rectangle against each stored one in turn through Subtract and appends only the
 * uncovered pieces. ClipTo intersects each stored rectangle with a limit, and rectangles that were
 * disjoint stay disjoint. Contains and Bounds scan every stored rectangle.
 */
#include "forms/core/region.h"

#include <algorithm>

namespace forms {

Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
         std::min(a.Bottom, b.Bottom)};
  // Any empty result becomes a default Rect, so every empty intersection compares equal.
  return r.Empty() ? Rect{} : r;
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
          std::max(a.Bottom, b.Bottom)};
}

namespace {

// Appends to `out` the parts of `piece` that lie outside `hole` (at most four rectangles).
void Subtract(const Rect& piece, const Rect& hole, std::vector<Rect>& out) {
  const Rect overlap = Intersect(piece, hole);
  if (overlap.Empty()) {
    out.push_back(piece);
    return;
  }
  if (piece.Top < overlap.Top) out.push_back({piece.Left, piece.Top, piece.Right, overlap.Top});
  if (overlap.Bottom < piece.Bottom) out.push_back({piece.Left, overlap.Bottom, piece.Right, piece.Bottom});
  // Left and right pieces take only the overlap's rows, so they never meet the full-width top and
  // bottom bands. For example, 0,0-10,10 minus 3,3-6,6 gives 0,0-10,3, 0,6-10,10, 0,3-3,6 and
  // 6,3-10,6.
  if (piece.Left < overlap.Left) out.push_back({piece.Left, overlap.Top, overlap.Left, overlap.Bottom});
  if (overlap.Right < piece.Right) out.push_back({overlap.Right, overlap.Top, piece.Right, overlap.Bottom});
}

}  // namespace

void Region::Add(const Rect& rect) {
  if (rect.Empty()) return;
  // Only the parts of the new rectangle that no existing rectangle covers are added.
  std::vector<Rect> pieces{rect};
  for (const Rect& existing : rects_) {
    std::vector<Rect> rest;
    for (const Rect& piece : pieces) Subtract(piece, existing, rest);
    pieces.swap(rest);
    // Stops early once existing rectangles cover all of the new one.
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

bool Region::Contains(int x, int y) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) { return r.Contains(x, y); });
}

Rect Region::Bounds() const {
  if (rects_.empty()) return {};
  // Starts from a stored rectangle rather than an empty one, so the origin is not pulled into the
  // bounds.
  Rect bounds = rects_.front();
  for (const Rect& r : rects_) {
    bounds.Left = std::min(bounds.Left, r.Left);
    bounds.Top = std::min(bounds.Top, r.Top);
    bounds.Right = std::max(bounds.Right, r.Right);
    bounds.Bottom = std::max(bounds.Bottom, r.Bottom);
  }
  return bounds;
}

void Region::ClipTo(const Rect& limit) {
  std::vector<Rect> kept;
  for (const Rect& r : rects_) {
    const Rect inside = Intersect(r, limit);
    if (!inside.Empty()) kept.push_back(inside);
  }
  rects_.swap(kept);
}

}  // namespace forms
