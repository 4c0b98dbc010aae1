// Window icons kept as data: rows of characters, each a hex digit naming an entry of the standard
// 16-colour palette, or '.' for a transparent pixel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace forms {

// The standard Windows 16-colour palette as 0xRRGGBB, in its usual index order (0 black, 1 maroon,
// 2 green, 3 olive, 4 navy, 5 purple, 6 teal, 7 silver, 8 grey, 9 red, a lime, b yellow, c blue,
// d fuchsia, e aqua, f white): the colours of the icon tables and of the icon files the tools write.
inline constexpr std::array<uint32_t, 16> kPalette16 = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

struct TIconTable {
  static constexpr int kSize = 32;
  const char* rows[kSize];
};

// The icon's pixels as 0xAARRGGBB, rows top to bottom.
std::vector<uint32_t> IconToArgb(const TIconTable& icon);

}  // namespace forms
