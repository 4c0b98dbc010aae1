/*
 * Computes where and at what scale the client area lies in its window. In full screen, it takes
 * the largest density at which both edges fit the screen, caps it, and centres the result.
 */
#include "forms/core/full_screen.h"

#include <algorithm>
#include <limits>

namespace forms {
namespace {

int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The largest density at which `design` design pixels span at most `screen` device pixels:
// Edge(v) = floor((2 v d + 96) / 192) ≤ S exactly when 2 v d ≤ 192 S + 95.
int64_t LargestFittingDpi(int design, int screen) {
  // A non-positive design size places no limit on the density.
  if (design <= 0) return std::numeric_limits<int64_t>::max();
  // Worked from the header's Edge formula: design 640 on a 1920-pixel screen gives (368640 + 95) /
  // 1280 = 288, and Edge(640) at 288 is exactly 1920.
  return (int64_t{2} * Scale::kDesignDpi * std::max(screen, 0) + Scale::kDesignDpi - 1) / (int64_t{2} * design);
}

}  // namespace

ClientLayout WindowLayout(const Scale& scale, int client_width, int client_height) {
  ClientLayout layout;
  layout.scale = scale;
  layout.width = ClampToInt(scale.Edge(client_width));
  layout.height = ClampToInt(scale.Edge(client_height));
  return layout;
}

ClientLayout FullScreenLayout(int client_width, int client_height, int screen_width, int screen_height) {
  const int64_t dpi = std::min(LargestFittingDpi(client_width, screen_width),
                               LargestFittingDpi(client_height, screen_height));
  const Scale scale = Scale::Fitted(ClampToInt(std::min<int64_t>(dpi, Scale::kMaxFittedDpi)));
  ClientLayout layout = WindowLayout(scale, client_width, client_height);
  // With 1279 pixels on 1920, left is 320 and the odd pixel goes to the right margin; an area
  // wider than the screen starts at 0.
  layout.left = std::max(0, (screen_width - layout.width) / 2);
  layout.top = std::max(0, (screen_height - layout.height) / 2);
  return layout;
}

bool IsFullScreenKey(WORD key, TShiftState shift) {
  if (key == VK_F11) return true;
  return key == VK_RETURN && shift.Contains(ssAlt) && !shift.Contains(ssCtrl);
}

}  // namespace forms
