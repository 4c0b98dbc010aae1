// Windows bitmap decoding: the entry point, the 14-byte file header and the dispatch to the pixel decoders.
//
// Which error a damaged file gets:
//   "Stream read error"         the file ends inside a structure read in order from its start: the 14-byte
//                               file header (a file of 1 to 13 bytes), the info header, the bit-field masks
//                               that follow a 40-byte header, or the colour table.
//   "Bitmap image is not valid" everything that is present but inconsistent or unsupported: a signature other
//                               than "BM", an unknown header size, planes other than 1, an unsupported bit
//                               count or compression, compression that does not match the depth, width <= 0,
//                               height 0 or INT_MIN, negative height with RLE, bad masks (zero, not one run
//                               of bits, wider than the pixel, or overlapping), a pixel offset before the end
//                               of the colour table or not inside the file, uncompressed pixel data shorter
//                               than the picture's rows with their padding (the last row's too), and damaged
//                               RLE data (see bmp_rle.cpp), including RLE data that stops early.
//   "Bitmap image is too large" a width or height above 32768 or more than 64 Mi pixels. This is checked
//                               after all the header checks above but before the pixel data is looked at, so
//                               a header-only file naming a huge picture is "too large".
// Damaged pixel data is always refused, never partly decoded. The file-size and image-size fields of the
// headers are not trusted and not read. An empty input (0 bytes) decodes to an empty picture without error.
#include "forms/bmp/bmp_decode.h"

#include "forms/bmp/bmp_headers.h"
#include "forms/bmp/bmp_pixels.h"
#include "forms/bmp/bmp_reader.h"

namespace forms {
namespace {

const char* ErrorText(bmp::Status status) {
  switch (status) {
    case bmp::Status::kStreamRead:
      return kStreamReadError;
    case bmp::Status::kTooLarge:
      return kBitmapTooLarge;
    case bmp::Status::kNotValid:
    case bmp::Status::kOk:
      break;
  }
  return kBitmapNotValid;
}

BmpResult Failure(bmp::Status status) {
  BmpResult result;
  result.error = ErrorText(status);
  return result;
}

}  // namespace

BmpResult DecodeBmp(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return {};
  if (bytes.size() < 14) return Failure(bmp::Status::kStreamRead);
  if (bytes[0] != 'B' || bytes[1] != 'M') return Failure(bmp::Status::kNotValid);

  const bmp::ByteReader file(bytes);
  bmp::BmpLayout layout;
  if (bmp::Status s = bmp::ReadLayout(file, layout); s != bmp::Status::kOk) return Failure(s);

  bmp::Palette palette;
  bmp::ReadPalette(file, layout, palette);

  BmpResult result;
  if (layout.encoding == bmp::Encoding::kRle8 || layout.encoding == bmp::Encoding::kRle4) {
    if (bmp::Status s = bmp::DecodeRle(file, layout, palette, result.image); s != bmp::Status::kOk) {
      return Failure(s);
    }
  } else {
    bmp::DecodeUncompressed(file, layout, palette, result.image);
  }
  return result;
}

}  // namespace forms
