// Uncompressed pixel data: palette indices at 1, 4 and 8 bits, direct colour at 16, 24 and 32 bits, and
// 16/32-bit bit fields. ReadLayout has checked that every byte read here is inside the file, so the row
// loops read through plain pointers.
#include "forms/bmp/bmp_pixels.h"

#include <bit>
#include <cstddef>

namespace forms::bmp {
namespace {

// Extracts one colour channel from a 16- or 32-bit pixel and widens it to 8 bits.
// Fields narrower than 8 bits are widened by repeating their top bits (5-bit 0x1F -> 0xFF, 0x10 -> 0x84);
// wider fields keep their top 8 bits.
class Channel {
 public:
  // `mask` is either 0 (an indexed picture, the channel is unused) or checked contiguous by ReadLayout.
  explicit Channel(uint32_t mask)
      : mask_(mask), shift_(mask == 0 ? 0 : std::countr_zero(mask)), bits_(std::popcount(mask)) {
    if (bits_ == 0 || bits_ > 8) return;
    for (uint32_t v = 0; v < (1u << bits_); ++v) {
      const uint32_t top = v << (8 - bits_);
      uint32_t wide = top;
      for (int s = bits_; s < 8; s += bits_) wide |= top >> s;
      widen_[v] = static_cast<uint8_t>(wide);
    }
  }

  uint32_t operator()(uint32_t pixel) const {
    const uint32_t field = (pixel & mask_) >> shift_;
    return bits_ > 8 ? field >> (bits_ - 8) : widen_[field];
  }

 private:
  uint32_t mask_;
  int shift_;
  int bits_;
  uint8_t widen_[256] = {};
};

struct ChannelSet {
  explicit ChannelSet(const ColourMasks& m) : red(m.red), green(m.green), blue(m.blue) {}
  uint32_t operator()(uint32_t pixel) const { return (red(pixel) << 16) | (green(pixel) << 8) | blue(pixel); }
  Channel red, green, blue;
};

void DecodeRow(const uint8_t* src, uint32_t* dst, int width, const BmpLayout& layout, const Palette& palette,
               const ChannelSet* channels) {
  switch (layout.bits_per_pixel) {
    case 1:
      for (int x = 0; x < width; ++x) dst[x] = palette[(src[x >> 3] >> (7 - (x & 7))) & 1];
      break;
    case 4:
      for (int x = 0; x < width; ++x) dst[x] = palette[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
      break;
    case 8:
      for (int x = 0; x < width; ++x) dst[x] = palette[src[x]];
      break;
    case 16:
      for (int x = 0; x < width; ++x) dst[x] = (*channels)(LoadU16(src + 2 * static_cast<size_t>(x)));
      break;
    case 24:
      for (int x = 0; x < width; ++x, src += 3) {
        dst[x] = (static_cast<uint32_t>(src[2]) << 16) | (static_cast<uint32_t>(src[1]) << 8) | src[0];
      }
      break;
    case 32:
      if (layout.encoding == Encoding::kPlain) {  // blue, green, red, unused
        for (int x = 0; x < width; ++x, src += 4) {
          dst[x] = (static_cast<uint32_t>(src[2]) << 16) | (static_cast<uint32_t>(src[1]) << 8) | src[0];
        }
      } else {
        for (int x = 0; x < width; ++x) dst[x] = (*channels)(LoadU32(src + 4 * static_cast<size_t>(x)));
      }
      break;
    default:
      break;  // ReadLayout admits no other depth
  }
}

}  // namespace

void DecodeUncompressed(const ByteReader& file, const BmpLayout& layout, const Palette& palette,
                        DecodedImage& image) {
  const int width = layout.width;
  const int height = layout.height;
  image.width = width;
  image.height = height;
  image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));

  const ChannelSet channels(layout.masks);
  const uint8_t* rows = file.data() + layout.pixel_offset;
  for (int r = 0; r < height; ++r) {
    const int y = layout.top_down ? r : height - 1 - r;
    const uint8_t* src = rows + static_cast<size_t>(r) * layout.row_stride;
    DecodeRow(src, image.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width, layout,
              palette, &channels);
  }
}

}  // namespace forms::bmp
