// RLE8 and RLE4 pixel data.
//
// The stream is a sequence of two-byte commands, rows bottom first:
//   n > 0, c      encoded run: n pixels of index c (RLE4: the two nibbles of c alternate, high first)
//   0, 0          end of line: go to the start of the next row
//   0, 1          end of bitmap
//   0, 2, dx, dy  delta: move right dx and up dy rows
//   0, n >= 3     absolute run: n indices follow (RLE4: two per byte), padded to an even byte count
//
// Every picture starts as palette entry 0, which is what pixels skipped by a delta, an end of line or an
// early end of bitmap keep.
//
// A run may go past the end of its row, and writers do that: ImageMagick encodes each row at its padded
// width (604 pixels for a 601-pixel picture). Windows' own decoding (measured through LoadImage, SetDIBits,
// StretchDIBits and CreateDIBitmap under Wine) draws what lies inside the row and drops the rest: the
// position keeps counting past the end and never wraps, so every later pixel command of that row, and a
// delta's move to the right, lands outside the picture too, until an end of line starts the next row. A
// delta's rise is still followed then. We do the same.
//
// Beyond that the decoder refuses (kNotValid), rather than clip or wrap:
//   - any pixel command once every row has been passed;
//   - a delta that, from inside its row, leaves the row, or that moves past the top row;
//   - an end of line once every row has been passed;
//   - a command or an absolute run whose bytes are not all in the file;
//   - data that runs out before the end-of-bitmap command while rows remain, matching how uncompressed
//     data shorter than the picture is refused. Data that ends once the last row is complete (or run past
//     its end) is accepted as if it ended with end-of-bitmap.
// Each command consumes at least two bytes and writes only inside the picture, so the work is bounded by
// the file size plus the pixel count. The stream is checked whole before the picture is allocated: a few
// bytes can describe a picture of hundreds of megabytes, and a damaged stream must not cost that.
#include <cstddef>

#include "forms/bmp/bmp_pixels.h"

namespace forms::bmp {

namespace {

// Follows the commands of `data` over a `layout`-sized picture, writing the pixels into `pixels` (rows top
// to bottom), or only checking the stream when `pixels` is null.
Status Walk(std::span<const uint8_t> data, const BmpLayout& layout, const Palette& palette, uint32_t* pixels) {
  const int64_t width = layout.width;
  const int64_t height = layout.height;
  const bool rle4 = layout.encoding == Encoding::kRle4;
  const uint8_t* const d = data.data();
  const size_t size = data.size();
  size_t pos = 0;
  int64_t x = 0;
  int64_t y = 0;  // counted from the bottom row of the picture

  // Start of the output row for stream row y (the picture is stored bottom-up).
  auto row = [&]() { return pixels + static_cast<size_t>((height - 1 - y) * width); };
  // How many of `n` pixels starting at x (< width) lie inside the row; the rest are dropped.
  auto inside = [&](int64_t n) { return n < width - x ? n : width - x; };

  for (;;) {
    if (pos == size) {
      const bool complete = y >= height || (y == height - 1 && x >= width);
      return complete ? Status::kOk : Status::kNotValid;
    }
    if (size - pos < 2) return Status::kNotValid;
    const uint8_t count = d[pos];
    const uint8_t value = d[pos + 1];
    pos += 2;

    if (count > 0) {  // encoded run
      if (y >= height) return Status::kNotValid;
      if (pixels != nullptr && x < width) {
        uint32_t* out = row() + x;
        const int64_t shown = inside(count);
        if (rle4) {
          const uint32_t pair[2] = {palette[value >> 4], palette[value & 0x0F]};
          for (int64_t i = 0; i < shown; ++i) out[i] = pair[i & 1];
        } else {
          const uint32_t colour = palette[value];
          for (int64_t i = 0; i < shown; ++i) out[i] = colour;
        }
      }
      x += count;
      continue;
    }

    switch (value) {
      case 0:  // end of line
        if (y >= height) return Status::kNotValid;
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return Status::kOk;
      case 2: {  // delta
        if (size - pos < 2) return Status::kNotValid;
        const int64_t dx = d[pos];
        const int64_t dy = d[pos + 1];
        pos += 2;
        const bool row_run_past_end = x > width;
        if ((!row_run_past_end && dx > width - x) || y + dy >= height) return Status::kNotValid;
        x += dx;
        y += dy;
        break;
      }
      default: {  // absolute run of `value` indices
        const size_t n = value;
        size_t bytes = rle4 ? (n + 1) / 2 : n;
        bytes += bytes & 1;  // padded to a 16-bit boundary
        if (size - pos < bytes) return Status::kNotValid;
        if (y >= height) return Status::kNotValid;
        if (pixels != nullptr && x < width) {
          uint32_t* out = row() + x;
          const uint8_t* src = d + pos;
          const auto shown = static_cast<size_t>(inside(static_cast<int64_t>(n)));
          if (rle4) {
            for (size_t i = 0; i < shown; ++i) out[i] = palette[(i & 1) ? (src[i / 2] & 0x0F) : (src[i / 2] >> 4)];
          } else {
            for (size_t i = 0; i < shown; ++i) out[i] = palette[src[i]];
          }
        }
        pos += bytes;
        x += static_cast<int64_t>(n);
        break;
      }
    }
  }
}

}  // namespace

Status DecodeRle(const ByteReader& file, const BmpLayout& layout, const Palette& palette,
                 DecodedImage& image) {
  const std::span<const uint8_t> data = file.From(layout.pixel_offset);
  if (const Status checked = Walk(data, layout, palette, nullptr); checked != Status::kOk) return checked;
  image.width = layout.width;
  image.height = layout.height;
  image.pixels.assign(static_cast<size_t>(static_cast<int64_t>(layout.width) * layout.height), palette[0]);
  return Walk(data, layout, palette, image.pixels.data());
}

}  // namespace forms::bmp
