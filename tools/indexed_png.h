// Writes an 8-bit indexed-colour PNG without a compression library: the pixels are deflated with the
// fixed codes, copying runs and repeated rows only, so the same picture always gives the same bytes.
// Palette entry 0 can be made fully transparent.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace indexed_png {

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

inline void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc32(out.data() + start, out.size() - start));
}

// Deflate's bits, packed from the lowest bit of each byte up.
class BitWriter {
 public:
  explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // `count` bits of `value`, lowest first (header fields and extra bits).
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
      byte_ |= static_cast<std::uint8_t>(((value >> i) & 1u) << filled_);
      if (++filled_ == 8) Flush();
    }
  }
  // A Huffman code of `count` bits, highest first.
  void Code(std::uint32_t code, int count) {
    for (int i = count - 1; i >= 0; --i) Bits((code >> i) & 1u, 1);
  }
  void Flush() {
    if (filled_ == 0) return;
    out_.push_back(byte_);
    byte_ = 0;
    filled_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint8_t byte_ = 0;
  int filled_ = 0;
};

// A literal (0-255), the end of the block (256) or a length's symbol (257-285) in deflate's fixed codes.
inline void FixedSymbol(BitWriter& w, int symbol) {
  if (symbol < 144) w.Code(0x30 + symbol, 8);
  else if (symbol < 256) w.Code(0x190 + symbol - 144, 9);
  else if (symbol < 280) w.Code(symbol - 256, 7);
  else w.Code(0xC0 + symbol - 280, 8);
}

// A copy of `length` (3-258) bytes from `distance` (1-32768) back.
inline void FixedCopy(BitWriter& w, int length, int distance) {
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
  w.Bits(static_cast<std::uint32_t>(length - kLengthBase[l]), kLengthExtra[l]);
  int d = 29;
  while (kDistanceBase[d] > distance) --d;
  w.Code(static_cast<std::uint32_t>(d), 5);
  w.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[d]), d < 4 ? 0 : d / 2 - 1);
}

// A zlib stream of one deflate block in the fixed codes with its Adler-32 check. The only copies sought
// are runs (the byte before) and the row above (`stride` bytes back), which is what an icon's rows hold.
inline std::vector<std::uint8_t> Zlib(const std::vector<std::uint8_t>& raw, std::size_t stride) {
  std::vector<std::uint8_t> z = {0x78, 0x01};
  BitWriter w(z);
  w.Bits(1, 1);  // the last block
  w.Bits(1, 2);  // fixed codes
  for (std::size_t i = 0; i < raw.size();) {
    std::size_t best = 0, from = 0;
    for (const std::size_t distance : {std::size_t{1}, stride}) {
      if (distance == 0 || distance > i || distance > 32768) continue;
      std::size_t length = 0;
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
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutU32(z, (b << 16) | a);
  return z;
}

// `palette`: 0xRRGGBB per entry; `pixels`: width × height palette indices, rows from the top.
inline std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint32_t>& palette,
                                        bool first_transparent, const std::vector<std::uint8_t>& pixels) {
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(width));
  PutU32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, indexed colour, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);
  std::vector<std::uint8_t> entries;
  for (const std::uint32_t rgb : palette) {
    entries.insert(entries.end(), {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                   static_cast<std::uint8_t>(rgb)});
  }
  PutChunk(png, "PLTE", entries);
  if (first_transparent) PutChunk(png, "tRNS", {0});  // entry 0 fully transparent; the rest opaque
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(height) * (1 + static_cast<std::size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y) * width;
    raw.insert(raw.end(), row, row + width);
  }
  PutChunk(png, "IDAT", Zlib(raw, 1 + static_cast<std::size_t>(width)));
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace indexed_png
