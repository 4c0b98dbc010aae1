#include "forms/png/png_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>

namespace forms::png {
namespace {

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

// Deflate's bits, packed from the lowest bit of each byte up.
class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // `count` bits of `value`, lowest first (header fields and extra bits).
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      byte_ |= static_cast<uint8_t>(((value >> i) & 1u) << filled_);
      if (++filled_ == 8) Flush();
    }
  }
  // A Huffman code of `count` bits, highest first.
  void Code(uint32_t code, int count) {
    for (int i = count - 1; i >= 0; --i) Bits((code >> i) & 1u, 1);
  }
  void Flush() {
    if (filled_ == 0) return;
    out_.push_back(byte_);
    byte_ = 0;
    filled_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint8_t byte_ = 0;
  int filled_ = 0;
};

// A literal (0-255), the end of the block (256) or a length's symbol (257-285) in deflate's fixed codes.
void FixedSymbol(BitWriter& w, int symbol) {
  if (symbol < 144) w.Code(0x30 + symbol, 8);
  else if (symbol < 256) w.Code(0x190 + symbol - 144, 9);
  else if (symbol < 280) w.Code(symbol - 256, 7);
  else w.Code(0xC0 + symbol - 280, 8);
}

// A copy of `length` (3-258) bytes from `distance` (1-32768) back.
void FixedCopy(BitWriter& w, int length, int distance) {
  static constexpr int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static constexpr int kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                            33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  int l = 28;
  while (kLengthBase[l] > length) --l;
  FixedSymbol(w, 257 + l);
  w.Bits(static_cast<uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  w.Code(static_cast<uint32_t>(d), 5);
  w.Bits(static_cast<uint32_t>(distance - kDistanceBase[d]), d < 4 ? 0 : d / 2 - 1);
}

// A zlib stream of one deflate block in the fixed codes with its Adler-32 check. The only copies sought
// are runs (the byte before) and the row above (`stride` bytes back), which is what an icon's rows hold.
std::vector<uint8_t> Zlib(const std::vector<uint8_t>& raw, size_t stride) {
  std::vector<uint8_t> z = {0x78, 0x01};
  BitWriter w(z);
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed codes
  for (size_t i = 0; i < raw.size();) {
    size_t best = 0, from = 0;
    for (const size_t distance : {size_t{1}, stride}) {
      if (distance == 0 || distance > i || distance > 32768) continue;
      size_t length = 0;
      while (length < 258 && i + length < raw.size() && raw[i + length] == raw[i + length - distance]) ++length;
      if (length > best) {
        best = length;
        from = distance;
      }
    }
    if (best >= 3) {
      FixedCopy(w, static_cast<int>(best), static_cast<int>(from));
      i += best;
    } else {
      FixedSymbol(w, raw[i]);
      ++i;
    }
  }
  FixedSymbol(w, 256);
  w.Flush();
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
  for (size_t y = 0; y < static_cast<size_t>(image.height); ++y) {
    raw.push_back(0);
    const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row_bytes);
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(row_bytes));
  }
  PutChunk(png, "IDAT", Zlib(raw, 1 + row_bytes));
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
