// How the programs' client coordinates, which assume a screen of 96 pixels per inch, map to the pixels of
// the screen the window is on. The programs and the canvas API keep the 96-dpi coordinates; the canvas,
// the form and the backends work in device pixels.
//
// The rules, for a screen of D pixels per inch (s = D / 96):
// - Edges. The edge at coordinate v lies at device coordinate Edge(v) = floor(v × s + 1/2): halves round
//   up. A rectangle (X1, Y1)-(X2, Y2) covers the device pixels Edge(X1) ≤ x < Edge(X2), Edge(Y1) ≤ y <
//   Edge(Y2). Every edge is mapped by the same function, whichever rectangle it belongs to, so rectangles
//   that share an edge share it exactly: nothing overlaps and no gap opens between them.
// - Lines. A one-pixel line becomes LineWidth() = round(s) device pixels (at least one), the same on every
//   side of every rectangle, laid inside the rectangle's device edges; so an outline stays one crisp line
//   whatever fractional positions its edges fall on.
// - Presses. A device pixel belongs to the design pixel v with Edge(v) ≤ x < Edge(v + 1); a press is handed
//   to the program at that pixel, so the program's bounds keep their exact edges.
// - Texts. The em height is em × s rounded half up.
// - Screens below 96 pixels per inch are treated as 96 (the programs never shrink below their designed
//   pixels), and screens above kMaxDpi as kMaxDpi. A scale fitted to a whole screen (full_screen.h) may go
//   up to kMaxFittedDpi: the screen's size, not a reported density, bounds it.
// At 96 pixels per inch every mapping is the identity.
#pragma once

#include <cstdint>

#include "forms/core/region.h"

namespace forms {

class Scale {
 public:
  static constexpr int kDesignDpi = 96;
  static constexpr int kMaxDpi = 480;  // five times the design density
  static constexpr int kMaxFittedDpi = kDesignDpi * 16;

  explicit Scale(int screen_dpi = kDesignDpi);
  // A scale chosen to fill a screen, `dpi` clamped to [kDesignDpi, kMaxFittedDpi].
  static Scale Fitted(int dpi);

  int Dpi() const { return dpi_; }
  bool IsIdentity() const { return dpi_ == kDesignDpi; }

  int64_t Edge(int64_t v) const;
  // The rectangle with each edge mapped, clamped to the range of int.
  Rect Area(const Rect& design) const;
  int LineWidth() const;
  int DesignPixel(int device) const;
  int Em(int em_pixels) const;

  bool operator==(const Scale&) const = default;

 private:
  int dpi_;
};

}  // namespace forms
