// The structure of a bitmap file ahead of its pixels: the info header in any of its variants, the bit-field
// masks and the colour table, brought together into one checked description of where everything lies.
#pragma once

#include <array>
#include <cstdint>

#include "forms/bmp/bmp_reader.h"

namespace forms::bmp {

// Outcome of each decoding step; bmp_decode.cpp turns it into the public error text.
enum class Status { kOk, kStreamRead, kNotValid, kTooLarge };

// Largest width and height accepted, and largest pixel count (64 Mi pixels = 256 MiB decoded).
// An RLE file of a few bytes can describe a picture of any size, so these bound what one file can
// make us allocate.
inline constexpr int64_t kMaxDimension = 32768;
inline constexpr int64_t kMaxPixels = int64_t{64} << 20;

// Colour given to a palette index that lies past the end of the file's colour table.
inline constexpr uint32_t kMissingPaletteColour = 0x000000;

enum class Encoding {
  kPlain,      // uncompressed: palette indices (1/4/8 bits) or direct colour (16/24/32 bits)
  kBitFields,  // 16 or 32 bits with explicit channel masks
  kRle8,
  kRle4,
};

struct ColourMasks {
  uint32_t red = 0;
  uint32_t green = 0;
  uint32_t blue = 0;
};

// Everything the pixel decoders need, all of it already checked against the file.
struct BmpLayout {
  uint32_t header_size = 0;
  int width = 0;          // 1 .. kMaxDimension
  int height = 0;         // 1 .. kMaxDimension (absolute; see top_down)
  bool top_down = false;  // rows stored top row first (negative height in the file)
  int bits_per_pixel = 0;
  Encoding encoding = Encoding::kPlain;
  ColourMasks masks;  // for 16 and 32 bits; the 5-5-5 or 8-8-8 defaults when the file has no bit fields

  uint64_t palette_offset = 0;      // file offset of the colour table
  uint32_t palette_entries = 0;     // entries present (0 above 8 bits per pixel), at most 2^bits
  uint32_t palette_entry_size = 4;  // 3 for the 12-byte core header, 4 otherwise

  uint64_t pixel_offset = 0;  // file offset of the pixel data, inside the file
  uint64_t row_stride = 0;    // bytes per stored row for uncompressed data (rows padded to 4 bytes)
};

// Reads and checks everything from the file header's pixel offset to the start of the pixel data.
// The caller has already checked that the 14-byte file header is present and starts with "BM".
// On kOk the layout is consistent with the file: headers, masks and palette lie inside it, the pixel
// offset follows them, the picture is within the caps and, for uncompressed data, every pixel byte
// the picture needs is present.
Status ReadLayout(const ByteReader& file, BmpLayout& layout);

// A colour table always of 256 entries, 0x00RRGGBB, so that any 8-bit index can be looked up
// without a check; entries the file does not supply hold kMissingPaletteColour.
using Palette = std::array<uint32_t, 256>;

// Fills `palette` from the file's colour table described by `layout` (already checked to fit).
void ReadPalette(const ByteReader& file, const BmpLayout& layout, Palette& palette);

}  // namespace forms::bmp
