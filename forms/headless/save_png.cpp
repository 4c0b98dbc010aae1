// Saving a frame as a PNG picture: 8-bit RGB through the layer's PNG writer.
#include "forms/headless/headless.h"
#include "forms/png/png_writer.h"

namespace forms::headless {

bool SavePng(const Frame& frame, const std::string& path) {
  png::Image image;
  image.width = frame.Width();
  image.height = frame.Height();
  image.pixels.reserve(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const Pixel p = frame.At(x, y);
      image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                               static_cast<uint8_t>(p)});
    }
  }
  return png::Write(image, path);
}

}  // namespace forms::headless
