// The picture the decoder gives: the one image type shared by the decoder and the layer above it, which
// enlarges and draws it. It lives with the decoder so that the decoder includes nothing of the layer.
#pragma once

#include <cstdint>
#include <vector>

namespace forms {

// A decoded picture: 0x00RRGGBB per pixel, rows top to bottom, no padding.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  bool Empty() const { return width == 0 || height == 0; }
};

}  // namespace forms
