// Keeping a window on its screen. A window opens with its outer corner at its designed place scaled to the
// screen's density; on a dense screen that can put part of it past the screen's edge (duelpick at 150 %
// reaches below a 1920 × 1080 screen, and at 480 dpi it lies wholly outside it). There the window is moved
// into the work area of the monitor it lands on, just as far as it has to go. At 96 dpi, and wherever it
// fits, it stays exactly at its scaled designed place.
//
// The backends read the monitors (X11: the monitors' geometry less the desktop's _NET_WORKAREA; Windows:
// the work area of the monitor the window lands on) and the frame's size; the rule is here.
#pragma once

#include <span>

#include "forms/core/region.h"
#include "forms/core/scale.h"

namespace forms {

// One monitor of the desktop, in screen pixels: all of it, and the part windows may take (without the
// task bars and panels).
struct Monitor {
  Rect bounds;
  Rect work_area;
};

// The monitor a window's outer rectangle lands on, chosen as Windows chooses it: the one it overlaps most
// (the first of equals), else the nearest; -1 when there is none.
int MonitorOf(const Rect& outer, std::span<const Monitor> monitors);

// `outer` moved just enough to lie in `area`: up and left first; where it is larger than the area, down
// and right again, so that its top-left corner, with the caption, stays in the area.
Rect MovedInto(const Rect& outer, const Rect& area);

// Where a window goes whose outer rectangle (frame included) at its scaled designed place is `outer`: there
// at 96 dpi, where no monitor is known, and where it lies inside the work area of its monitor; otherwise
// moved into that work area. A monitor whose work area is empty is taken whole.
Rect KeepOnScreen(const Rect& outer, const Scale& scale, std::span<const Monitor> monitors);

}  // namespace forms
