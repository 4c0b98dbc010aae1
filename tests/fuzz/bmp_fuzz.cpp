// libFuzzer entry point for the bitmap decoder: any input must decode or fail cleanly, and the result must
// be self-consistent. Memory errors and undefined behaviour are caught by the sanitizers it is built with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "forms/bmp/bmp_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const forms::BmpResult result = forms::DecodeBmp(std::span<const uint8_t>(data, size));
  const forms::DecodedImage& image = result.image;

  if (image.width < 0 || image.height < 0) std::abort();
  if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    std::abort();
  if (result.Ok()) {
    if (size == 0 && !image.Empty()) std::abort();
    if (size != 0 && image.Empty()) std::abort();  // a decoded file always has at least one pixel
    for (uint32_t pixel : image.pixels) {
      if (pixel > 0xFFFFFF) std::abort();  // no alpha or stray bits above the colour
    }
  } else {
    if (result.error != forms::kStreamReadError && result.error != forms::kBitmapNotValid &&
        result.error != forms::kBitmapTooLarge) {
      std::abort();
    }
    if (image.width != 0 || image.height != 0 || !image.pixels.empty()) std::abort();
  }
  return 0;
}
