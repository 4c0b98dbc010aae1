// Decoding of Windows bitmap files (the "BM" file format) held in memory.
//
// The decoder is pure: it reads only the bytes it is given and never touches the file system.
// It never trusts a size or count from the file before checking it against the bytes present.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "forms/bmp/decoded_image.h"

namespace forms {

// The decoder's error texts, worded as a Windows bitmap loader words them.
inline constexpr const char kStreamReadError[] = "Stream read error";
inline constexpr const char kBitmapNotValid[] = "Bitmap image is not valid";
inline constexpr const char kBitmapTooLarge[] = "Bitmap image is too large";

struct BmpResult {
  DecodedImage image;  // empty on failure, and for an empty (0-byte) input
  std::string error;   // empty on success; otherwise one of the texts above
  bool Ok() const { return error.empty(); }
};

// Decodes a whole bitmap file. 0 bytes is a success with an empty picture.
BmpResult DecodeBmp(std::span<const uint8_t> bytes);

}  // namespace forms
