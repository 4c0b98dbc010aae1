#include "forms/core/scale.h"

#include <algorithm>
#include <limits>

#include "forms/core/platform.h"

namespace forms {
namespace {

// Division rounding toward minus infinity (C++ truncates toward zero).
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

Scale::Scale(int screen_dpi) : dpi_(std::clamp(screen_dpi, kDesignDpi, kMaxDpi)) {}

Scale Scale::Fitted(int dpi) {
  Scale scale;
  scale.dpi_ = std::clamp(dpi, kDesignDpi, kMaxFittedDpi);
  return scale;
}

// floor(v × dpi / 96 + 1/2) = floor((2 v dpi + 96) / 192). |v| up to 2^53 cannot overflow.
int64_t Scale::Edge(int64_t v) const {
  if (IsIdentity()) return v;
  constexpr int64_t kLimit = int64_t{1} << 53;
  v = std::clamp(v, -kLimit, kLimit);
  return FloorDiv(2 * v * dpi_ + kDesignDpi, 2 * kDesignDpi);
}

Rect Scale::Area(const Rect& design) const {
  return {ClampToInt(Edge(design.Left)), ClampToInt(Edge(design.Top)), ClampToInt(Edge(design.Right)),
          ClampToInt(Edge(design.Bottom))};
}

int Scale::LineWidth() const { return (dpi_ + kDesignDpi / 2) / kDesignDpi; }

// The largest v with Edge(v) ≤ d: Edge(v) ≤ d exactly when v × dpi < 96 d + 48, so v × dpi ≤ 96 d + 47.
int Scale::DesignPixel(int device) const {
  if (IsIdentity()) return device;
  return static_cast<int>(FloorDiv(int64_t{kDesignDpi} * device + kDesignDpi / 2 - 1, dpi_));
}

int Scale::Em(int em_pixels) const {
  if (IsIdentity() || em_pixels <= 0) return em_pixels;
  return ClampToInt(std::max<int64_t>(Edge(em_pixels), 1));
}

namespace platform {

WindowDesign ScaledDesign(const WindowDesign& design, const Scale& scale) {
  WindowDesign device = design;
  device.left = ClampToInt(scale.Edge(design.left));
  device.top = ClampToInt(scale.Edge(design.top));
  device.client_width = ClampToInt(scale.Edge(design.client_width));
  device.client_height = ClampToInt(scale.Edge(design.client_height));
  return device;
}

}  // namespace platform
}  // namespace forms
