// Window icons kept as data: rows of characters, each a hex digit naming an entry of the standard
// 16-colour palette, or '.' for a transparent pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace forms {

struct TIconTable {
  static constexpr int kSize = 32;
  const char* rows[kSize];
};

// The icon's pixels as 0xAARRGGBB, rows top to bottom.
std::vector<uint32_t> IconToArgb(const TIconTable& icon);

}  // namespace forms
