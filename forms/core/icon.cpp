#include "forms/core/icon.h"

namespace forms {
namespace {

// The standard 16-colour palette, in its usual index order.
constexpr uint32_t kPalette16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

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
    for (int x = 0; row != nullptr && x < TIconTable::kSize && row[x] != '\0'; ++x) {
      const int index = HexValue(row[x]);
      if (index >= 0) pixels[y * TIconTable::kSize + x] = 0xFF000000u | kPalette16[index];
    }
  }
  return pixels;
}

}  // namespace forms
