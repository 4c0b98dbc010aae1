// A small PNG writer: 8-bit RGB or 8-bit indexed pixels, no filtering, deflated with the fixed codes by
// copying runs and repeated rows only. It needs no compression library, and the same pixels always give
// the same bytes (the committed icons are checked byte for byte). Built on the standard library alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forms::png {

struct Image {
  enum class Kind { Rgb, Indexed };
  Kind kind = Kind::Rgb;
  int width = 0;
  int height = 0;
  // Rows top to bottom: three bytes a pixel (red, green, blue) for Rgb, a palette index for Indexed.
  std::vector<uint8_t> pixels;
  // Indexed only: the colours (0xRRGGBB), and the opacity of the first entries (the rest are opaque).
  std::vector<uint32_t> palette;
  std::vector<uint8_t> alpha;
};

// The bytes of the PNG file.
std::vector<uint8_t> Encode(const Image& image);

// Writes the PNG file at `path`; false on an I/O error.
bool Write(const Image& image, const std::string& path);

}  // namespace forms::png
