// Writes the programs' icon as a PNG for the desktop's icon theme:
//   make_icon_png ICON_PIXELS_INC SIZE OUTPUT.png
// ICON_PIXELS_INC is assets/icon_pixels.inc: 32 quoted rows of 32 characters, each a hex index (0-f)
// into the standard 16-colour palette or '.' for a transparent pixel. SIZE is 32 or a multiple of it;
// every pixel becomes a SIZE/32 square block (nearest neighbour), so the pixel art stays crisp.
// The PNG is 8-bit indexed (palette index 0 transparent, 1-16 the 16 colours), written by
// the layer's PNG writer (forms/png/png_writer.h): no compression library is needed and the same
// input always gives the same bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "forms/png/png_writer.h"

namespace {

constexpr int kIconSide = 32;

// The standard Windows 16-colour palette, RGB.
constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Reads the quoted rows of the table; returns an error message, empty on success.
std::string ReadRows(const std::string& path, std::vector<std::string>& rows) {
  std::ifstream in(path);
  if (!in) return "cannot read " + path;
  std::string line;
  int line_number = 0;
  while (std::getline(in, line)) {
    ++line_number;
    const size_t open = line.find('"');
    if (open == std::string::npos || line.compare(0, 2, "//") == 0) continue;
    const size_t close = line.find('"', open + 1);
    if (close == std::string::npos) return path + ":" + std::to_string(line_number) + ": unterminated row";
    std::string row = line.substr(open + 1, close - open - 1);
    if (row.size() != kIconSide) {
      return path + ":" + std::to_string(line_number) + ": a row of " + std::to_string(row.size()) +
             " pixels, not " + std::to_string(kIconSide);
    }
    for (const char c : row) {
      if (c != '.' && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'f')) {
        return path + ":" + std::to_string(line_number) + ": '" + std::string(1, c) + "' is no pixel";
      }
    }
    rows.push_back(row);
  }
  if (rows.size() != kIconSide) {
    return path + ": " + std::to_string(rows.size()) + " rows, not " + std::to_string(kIconSide);
  }
  return {};
}

// Palette index in the PNG: 0 transparent, 1 + the colour's index otherwise.
uint8_t PngIndex(char c) {
  if (c == '.') return 0;
  return static_cast<uint8_t>(1 + (c <= '9' ? c - '0' : c - 'a' + 10));
}

std::vector<uint8_t> EncodePng(const std::vector<std::string>& rows, int size) {
  const int scale = size / kIconSide;
  std::vector<uint32_t> palette = {0};  // entry 0: the transparent one
  palette.insert(palette.end(), kPalette.begin(), kPalette.end());
  std::vector<uint8_t> pixels;
  pixels.reserve(static_cast<size_t>(size) * static_cast<size_t>(size));
  for (int y = 0; y < size; ++y) {
    const std::string& row = rows[static_cast<size_t>(y / scale)];
    for (int x = 0; x < size; ++x) pixels.push_back(PngIndex(row[static_cast<size_t>(x / scale)]));
  }
  // Entry 0 fully transparent; the rest opaque.
  return forms::png::Encode({forms::png::Image::Kind::Indexed, size, size, std::move(pixels), std::move(palette), {0}});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_icon_png ICON_PIXELS_INC SIZE OUTPUT.png\n");
    return 2;
  }
  int size = 0;
  try {
    size_t used = 0;
    size = std::stoi(argv[2], &used);
    if (used != std::string(argv[2]).size()) size = 0;
  } catch (const std::exception&) {
    size = 0;
  }
  if (size < kIconSide || size > 1024 || size % kIconSide != 0) {
    std::fprintf(stderr, "make_icon_png: size %s is not a multiple of %d up to 1024\n", argv[2], kIconSide);
    return 2;
  }
  std::vector<std::string> rows;
  if (const std::string error = ReadRows(argv[1], rows); !error.empty()) {
    std::fprintf(stderr, "make_icon_png: %s\n", error.c_str());
    return 1;
  }
  const std::vector<uint8_t> png = EncodePng(rows, size);
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_icon_png: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
