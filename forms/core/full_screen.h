// The game on the whole screen, and where the program's client area lies in its window.
//
// In a window the client area is the window's, at the screen's density (scale.h), from its top-left
// corner. In full screen the window covers its screen, and the rule is:
// - Scale. The client area is drawn at the largest scale at which all of it fits the screen: the largest
//   density d (whole pixels per inch, as every Scale) with Edge(ClientWidth) ≤ the screen's width and
//   Edge(ClientHeight) ≤ its height; never below the design's 96 (a screen smaller than the design shows
//   its top-left part).
// - Centring. The scaled client area is moved by whole device pixels to the screen's middle, the odd pixel
//   left over going to the right and the bottom. Moving by whole pixels keeps every edge, line, text and
//   the picture exactly as at that scale.
// - Margins. The rest of the screen shows the form's colour: it is erased like any part that needs paint
//   and nothing is drawn there, as drawing is clipped to the client area.
// - Presses. A press maps through the same offset and scale to the design pixel it lies in; a press in the
//   margins reaches nothing.
// - Keys. F11, and Enter with Alt, switch full screen on and off; they reach no handler.
// - Pointer. In full screen the pointer hides after kPointerIdleMs without motion and shows on motion.
// Backends only switch their window and report the size it then has (platform::Event::Kind::FullScreen);
// this rule is the same for all of them.
#pragma once

#include <cstdint>

#include "forms/core/input.h"
#include "forms/core/region.h"
#include "forms/core/scale.h"

namespace forms {

inline constexpr uint64_t kPointerIdleMs = 2000;

// The client area's place in the window's frame: its scale and the device pixel its corner lies at.
struct ClientLayout {
  Scale scale;
  int left = 0;
  int top = 0;
  int width = 0;   // the client area in device pixels
  int height = 0;

  Rect Area() const { return {left, top, left + width, top + height}; }
  // The design pixel a press at device pixel (x, y) of the window lies in.
  int DesignX(int x) const { return scale.DesignPixel(x - left); }
  int DesignY(int y) const { return scale.DesignPixel(y - top); }
};

// The client area of `client_width` × `client_height` design pixels in a window at `scale`.
ClientLayout WindowLayout(const Scale& scale, int client_width, int client_height);
// The client area on a whole screen of `screen_width` × `screen_height` device pixels.
ClientLayout FullScreenLayout(int client_width, int client_height, int screen_width, int screen_height);

// True for the keys that switch full screen on and off.
bool IsFullScreenKey(WORD key, TShiftState shift);

}  // namespace forms
