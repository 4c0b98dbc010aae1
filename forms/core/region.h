// Rectangles and regions of the client area, in client pixels.
#pragma once

#include <vector>

namespace forms {

// Left/Top inclusive, Right/Bottom exclusive, as Windows rectangles are.
struct Rect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  bool operator==(const Rect&) const = default;
};

Rect Intersect(const Rect& a, const Rect& b);
// The smallest rectangle holding both (an empty one adds nothing).
Rect Union(const Rect& a, const Rect& b);

// A set of pixels kept as rectangles that never overlap, so that a drawing step clipped to a region
// touches each pixel once.
class Region {
 public:
  Region() = default;
  explicit Region(const Rect& rect) { Add(rect); }

  void Add(const Rect& rect);
  void Clear() { rects_.clear(); }
  bool Empty() const { return rects_.empty(); }
  bool Contains(int x, int y) const;
  Rect Bounds() const;
  // Keeps only the part inside `limit`.
  void ClipTo(const Rect& limit);
  const std::vector<Rect>& Rects() const { return rects_; }

 private:
  std::vector<Rect> rects_;
};

}  // namespace forms
