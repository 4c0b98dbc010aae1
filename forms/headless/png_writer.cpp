/*
 * Encodes an image as PNG bytes and saves them to a file. Encode emits the signature, an IHDR
 * header, for indexed images a PLTE palette and an optional tRNS alpha table, then one IDAT
 * holding every row behind a zero filter byte inside an uncompressed zlib stream, and finally
 * IEND. PutChunk frames each chunk with its big-endian length and CRC-32. Write encodes first,
 * then reports false if opening, writing or closing the file fails.
 */
#include "forms/headless/png_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

namespace forms::png {
namespace {

// The 256-entry table is built once, on the first call; crc starts at all ones and is inverted on
// return.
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
  // The CRC covers the type and data but not the length, so its start is taken after the length is
  // written.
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
    // The do-while emits one final block even for empty input; 70000 bytes give a 65535-byte block
    // flagged 0, then a 4465-byte block flagged 1.
    const size_t len = std::min<size_t>(65535, raw.size() - pos);
    z.push_back(pos + len == raw.size() ? 1 : 0);
    // Block lengths are little-endian, each followed by its ones' complement.
    z.push_back(static_cast<uint8_t>(len));
    z.push_back(static_cast<uint8_t>(len >> 8));
    z.push_back(static_cast<uint8_t>(~len));
    z.push_back(static_cast<uint8_t>(~len >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
             raw.begin() + static_cast<std::ptrdiff_t>(pos + len));
    pos += len;
  } while (pos < raw.size());
  // An empty input leaves a = 1, b = 0; unlike the block lengths, the checksum is stored
  // big-endian.
  uint32_t a = 1, b = 0;
  for (const uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, (b << 16) | a);
  return z;
}

}  // namespace

std::vector<uint8_t> Encode(const Image& image) {
  const bool indexed = image.kind == Image::Kind::Indexed;
  // The length of a row without its filter byte: a width of 10 gives 10 bytes indexed or 30 for
  // RGB.
  const size_t row_bytes = static_cast<size_t>(image.width) * (indexed ? 1 : 3);
  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(image.width));
  PutU32(header, static_cast<uint32_t>(image.height));
  // 8 bits a sample, the colour type, deflate, no filter, no interlace.
  header.insert(header.end(), {8, static_cast<uint8_t>(indexed ? 3 : 2), 0, 0, 0});
  PutChunk(png, "IHDR", header);

  if (indexed) {
    std::vector<uint8_t> palette;
    // Each entry keeps red, green and blue in its low 24 bits; the top byte is dropped.
    for (const uint32_t rgb : image.palette) {
      palette.insert(palette.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                     static_cast<uint8_t>(rgb)});
    }
    PutChunk(png, "PLTE", palette);
    if (!image.alpha.empty()) PutChunk(png, "tRNS", image.alpha);
  }

  // The raw image: each row a filter byte (0, none) and its pixels.
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(image.height) * (1 + row_bytes));
  // pixels must hold height rows of exactly row_bytes each, packed with no padding between them.
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    raw.push_back(0);
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row_bytes);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(row_bytes));
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

bool Write(const Image& image, const std::string& path) {
  const std::vector<uint8_t> png = Encode(image);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  // The last buffered bytes reach the file only when it is closed: a full disk shows there.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace forms::png
