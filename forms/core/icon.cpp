/*
 * Turns an icon table of hex-digit rows into 32×32 ARGB pixels, looking each digit up in the
 * 16-colour palette.
 */
#include "forms/core/icon.h"

namespace forms {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<uint32_t> IconToArgb(const TIconTable& icon) {
  std::vector<uint32_t> pixels(TIconTable::kSize * TIconTable::kSize, 0);
  for (int y = 0; y < TIconTable::kSize; ++y) {
    const char* row = icon.rows[y];
    // A null row, or a row shorter than 32, leaves the remaining pixels transparent.
    for (int x = 0; row != nullptr && x < TIconTable::kSize && row[x] != '\0'; ++x) {
      const int index = HexValue(row[x]);
      // Any character that is not a hex digit, such as '.', stays 0, which is fully transparent.
      if (index >= 0) pixels[y * TIconTable::kSize + x] = 0xFF000000u | kPalette16[static_cast<std::size_t>(index)];
    }
  }
  return pixels;
}

}  // namespace forms
