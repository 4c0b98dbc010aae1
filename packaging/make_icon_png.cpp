// Writes the programs' icon as a PNG for the desktop's icon theme:
//   make_icon_png ICON_PIXELS_INC SIZE OUTPUT.png
// ICON_PIXELS_INC is assets/icon_pixels.inc: 32 quoted rows of 32 characters, each a hex index (0-f)
// into the standard 16-colour palette or '.' for a transparent pixel. SIZE is 32 or a multiple of it;
// every pixel becomes a SIZE/32 square block (nearest neighbour), so the pixel art stays crisp.
// The PNG is 8-bit indexed (palette index 0 transparent, 1-16 the 16 colours) in deflate "stored"
// blocks: no compression library is needed and the same input always gives the same bytes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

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

uint32_t Crc32(const uint8_t* data, size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks (at most 65535 bytes each) with its Adler-32 check.
std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t pos = 0;
  do {
    const size_t len = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + len == raw.size() ? 1 : 0);
    z.push_back(static_cast<uint8_t>(len));
    z.push_back(static_cast<uint8_t>(len >> 8));
    z.push_back(static_cast<uint8_t>(~len));
    z.push_back(static_cast<uint8_t>(~len >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
  } while (pos < raw.size());
  uint32_t a = 1, b = 0;
  for (const uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, (b << 16) | a);
  return z;
}

std::vector<uint8_t> EncodePng(const std::vector<std::string>& rows, int size) {
  const int scale = size / kIconSide;
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(size));
  PutU32(header, static_cast<uint32_t>(size));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed colour, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);

  std::vector<uint8_t> palette = {0, 0, 0};  // index 0: the transparent entry
  for (const uint32_t rgb : kPalette) {
    palette.insert(palette.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                   static_cast<uint8_t>(rgb)});
  }
  PutChunk(png, "PLTE", palette);
  PutChunk(png, "tRNS", {0});  // index 0 fully transparent; the rest opaque

  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(size) * (1 + static_cast<size_t>(size)));
  for (int y = 0; y < size; ++y) {
    raw.push_back(0);  // filter: none
    const std::string& row = rows[static_cast<size_t>(y / scale)];
    for (int x = 0; x < size; ++x) raw.push_back(PngIndex(row[static_cast<size_t>(x / scale)]));
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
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
