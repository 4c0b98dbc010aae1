// A bounds-checked little-endian reader over the bytes of a bitmap file.
//
// Every read states how many bytes it needs and fails (returns false) rather than read past the end;
// nothing here throws, so a damaged file costs one comparison per field, not an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace forms::bmp {

// Unsigned little-endian loads from a pointer the caller has already bounds-checked.
inline uint16_t LoadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t size() const { return bytes_.size(); }

  // True when `count` bytes starting at `offset` all lie inside the file (64-bit, no overflow).
  bool Has(uint64_t offset, uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }

  bool U16(uint64_t offset, uint16_t& out) const {
    if (!Has(offset, 2)) return false;
    out = LoadU16(bytes_.data() + offset);
    return true;
  }
  bool U32(uint64_t offset, uint32_t& out) const {
    if (!Has(offset, 4)) return false;
    out = LoadU32(bytes_.data() + offset);
    return true;
  }
  bool I32(uint64_t offset, int32_t& out) const {
    uint32_t raw = 0;
    if (!U32(offset, raw)) return false;
    out = static_cast<int32_t>(raw);  // two's complement, well defined since C++20
    return true;
  }

  // The bytes from `offset` to the end of the file; empty when `offset` is past the end.
  std::span<const uint8_t> From(uint64_t offset) const {
    if (offset >= bytes_.size()) return {};
    return bytes_.subspan(static_cast<size_t>(offset));
  }

  const uint8_t* data() const { return bytes_.data(); }

 private:
  std::span<const uint8_t> bytes_;
};

}  // namespace forms::bmp
