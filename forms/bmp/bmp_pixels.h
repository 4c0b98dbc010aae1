// The pixel decoders: uncompressed and bit-field data (bmp_pixels.cpp) and RLE8/RLE4 (bmp_rle.cpp).
#pragma once

#include "forms/bmp/bmp_decode.h"
#include "forms/bmp/bmp_headers.h"
#include "forms/bmp/bmp_reader.h"

namespace forms::bmp {

// Both take a layout that ReadLayout accepted and fill `image` (width, height and pixels, top row first).
// Uncompressed data was already checked to be wholly present, so this one cannot fail.
void DecodeUncompressed(const ByteReader& file, const BmpLayout& layout, const Palette& palette,
                        DecodedImage& image);

// Returns kNotValid for a damaged RLE stream; `image` may then hold a partly decoded picture, which the
// caller discards.
Status DecodeRle(const ByteReader& file, const BmpLayout& layout, const Palette& palette,
                 DecodedImage& image);

}  // namespace forms::bmp
