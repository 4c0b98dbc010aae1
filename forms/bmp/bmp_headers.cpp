// Parsing of the info header variants, the bit-field masks and the colour table placement.
//
// Header sizes read here:
//   12        OS/2 1.x core header: 16-bit unsigned width and height, 3-byte palette entries.
//   16, 64    OS/2 2.x header (16 is its short form): 32-bit unsigned width and height; compression
//             codes 3 (Huffman 1D) and 4 (RLE24) are OS/2's own and not supported.
//   40        Windows info header; bit-field masks, when used, follow it (12 bytes, 16 with alpha).
//   52, 56    info header with the masks inside it (56 adds the alpha mask).
//   108, 124  V4 and V5 headers; the colour-space, gamma and profile fields are ignored.
#include "forms/bmp/bmp_headers.h"

#include <bit>
#include <climits>

namespace forms::bmp {
namespace {

constexpr uint64_t kFileHeaderSize = 14;

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitFields = 3;
constexpr uint32_t kBiAlphaBitFields = 6;

bool IsKnownHeaderSize(uint32_t size) {
  switch (size) {
    case 12:
    case 16:
    case 40:
    case 52:
    case 56:
    case 64:
    case 108:
    case 124:
      return true;
    default:
      return false;
  }
}

bool IsOs2V2(uint32_t header_size) {
  return header_size == 16 || header_size == 64;
}

// One colour mask: non-zero, a single run of set bits, and inside the pixel's depth.
bool IsUsableMask(uint32_t mask, int bits_per_pixel) {
  if (mask == 0) return false;
  if (bits_per_pixel == 16 && (mask >> 16) != 0) return false;
  const uint64_t run = static_cast<uint64_t>(mask) >> std::countr_zero(mask);
  return (run & (run + 1)) == 0;  // run is 2^n - 1
}

bool AreUsableMasks(const ColourMasks& m, int bits_per_pixel) {
  if (!IsUsableMask(m.red, bits_per_pixel) || !IsUsableMask(m.green, bits_per_pixel) ||
      !IsUsableMask(m.blue, bits_per_pixel)) {
    return false;
  }
  return (m.red & m.green) == 0 && (m.red & m.blue) == 0 && (m.green & m.blue) == 0;
}

// Maps the compression code to an encoding, refusing codes that do not fit the depth.
Status ChooseEncoding(uint32_t compression, uint32_t header_size, int bits_per_pixel, Encoding& out) {
  switch (compression) {
    case kBiRgb:
      out = Encoding::kPlain;
      return Status::kOk;
    case kBiRle8:
      out = Encoding::kRle8;
      return bits_per_pixel == 8 ? Status::kOk : Status::kNotValid;
    case kBiRle4:
      out = Encoding::kRle4;
      return bits_per_pixel == 4 ? Status::kOk : Status::kNotValid;
    case kBiBitFields:
    case kBiAlphaBitFields:
      if (IsOs2V2(header_size)) return Status::kNotValid;  // OS/2 Huffman 1D / RLE24
      out = Encoding::kBitFields;
      return bits_per_pixel == 16 || bits_per_pixel == 32 ? Status::kOk : Status::kNotValid;
    default:  // JPEG, PNG, CMYK variants and unknown codes
      return Status::kNotValid;
  }
}

}  // namespace

Status ReadLayout(const ByteReader& file, BmpLayout& layout) {
  uint32_t pixel_offset = 0;
  if (!file.U32(10, pixel_offset)) return Status::kStreamRead;

  uint32_t header_size = 0;
  if (!file.U32(kFileHeaderSize, header_size)) return Status::kStreamRead;
  if (!IsKnownHeaderSize(header_size)) return Status::kNotValid;
  if (!file.Has(kFileHeaderSize, header_size)) return Status::kStreamRead;

  // The header is wholly present from here on, so the reads below cannot fail.
  const uint64_t h = kFileHeaderSize;
  int64_t width = 0;
  int64_t height = 0;
  uint16_t planes = 0;
  uint16_t bit_count = 0;
  uint32_t compression = kBiRgb;
  uint32_t colours_used = 0;
  if (header_size == 12) {
    uint16_t w16 = 0, h16 = 0;
    file.U16(h + 4, w16);
    file.U16(h + 6, h16);
    file.U16(h + 8, planes);
    file.U16(h + 10, bit_count);
    width = w16;
    height = h16;
  } else {
    if (IsOs2V2(header_size)) {
      uint32_t w32 = 0, h32 = 0;
      file.U32(h + 4, w32);
      file.U32(h + 8, h32);
      width = w32;
      height = h32;
    } else {
      int32_t w32 = 0, h32 = 0;
      file.I32(h + 4, w32);
      file.I32(h + 8, h32);
      width = w32;
      height = h32;
    }
    file.U16(h + 12, planes);
    file.U16(h + 14, bit_count);
    if (header_size >= 40) {
      file.U32(h + 16, compression);
      file.U32(h + 32, colours_used);
    }
  }

  if (planes != 1) return Status::kNotValid;
  const int bpp = bit_count;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return Status::kNotValid;

  Encoding encoding = Encoding::kPlain;
  if (Status s = ChooseEncoding(compression, header_size, bpp, encoding); s != Status::kOk) return s;

  if (width <= 0 || height == 0 || height == INT32_MIN) return Status::kNotValid;
  const bool top_down = height < 0;
  if (top_down && (encoding == Encoding::kRle8 || encoding == Encoding::kRle4)) return Status::kNotValid;
  if (top_down) height = -height;

  // Bit-field masks: after a 40-byte header, inside the larger ones.
  ColourMasks masks;
  uint64_t masks_after_header = 0;
  if (encoding == Encoding::kBitFields) {
    uint64_t at = h + 40;
    if (header_size == 40) {
      masks_after_header = compression == kBiAlphaBitFields ? 16 : 12;
      if (!file.Has(at, masks_after_header)) return Status::kStreamRead;
    }
    file.U32(at, masks.red);
    file.U32(at + 4, masks.green);
    file.U32(at + 8, masks.blue);
    if (!AreUsableMasks(masks, bpp)) return Status::kNotValid;
  } else if (bpp == 16) {
    masks = {0x7C00, 0x03E0, 0x001F};
  } else if (bpp == 32) {
    masks = {0xFF0000, 0x00FF00, 0x0000FF};
  }

  // Colour table: only for indexed pictures; its count is clamped to what the depth can address.
  const uint64_t palette_offset = h + header_size + masks_after_header;
  uint32_t palette_entries = 0;
  const uint32_t entry_size = header_size == 12 ? 3 : 4;
  if (bpp <= 8) {
    const uint32_t addressable = 1u << bpp;
    palette_entries = (colours_used == 0 || colours_used > addressable) ? addressable : colours_used;
    if (!file.Has(palette_offset, uint64_t{palette_entries} * entry_size)) return Status::kStreamRead;
  }
  const uint64_t structures_end = palette_offset + uint64_t{palette_entries} * entry_size;

  // The pixel data must follow the structures above and start inside the file.
  if (pixel_offset < structures_end || pixel_offset >= file.size()) return Status::kNotValid;

  if (width > kMaxDimension || height > kMaxDimension || width * height > kMaxPixels) {
    return Status::kTooLarge;
  }

  const uint64_t row_bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(bpp);
  const uint64_t stride = (row_bits + 31) / 32 * 4;
  if (encoding == Encoding::kPlain || encoding == Encoding::kBitFields) {
    // Every row, the last one's padding to 4 bytes included: data cut short anywhere is damaged.
    const uint64_t needed = stride * static_cast<uint64_t>(height);
    if (!file.Has(pixel_offset, needed)) return Status::kNotValid;
  }

  layout.header_size = header_size;
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);
  layout.top_down = top_down;
  layout.bits_per_pixel = bpp;
  layout.encoding = encoding;
  layout.masks = masks;
  layout.palette_offset = palette_offset;
  layout.palette_entries = palette_entries;
  layout.palette_entry_size = entry_size;
  layout.pixel_offset = pixel_offset;
  layout.row_stride = stride;
  return Status::kOk;
}

void ReadPalette(const ByteReader& file, const BmpLayout& layout, Palette& palette) {
  palette.fill(kMissingPaletteColour);
  const uint8_t* p = file.data() + layout.palette_offset;
  for (uint32_t i = 0; i < layout.palette_entries; ++i, p += layout.palette_entry_size) {
    // Stored blue, green, red (and a reserved byte in 4-byte entries).
    palette[i] = (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
  }
}

}  // namespace forms::bmp
