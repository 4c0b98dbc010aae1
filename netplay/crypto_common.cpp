// What every platform's crypto shares: hex, random hex and room codes.
#include <array>
#include <vector>

#include "netplay/crypto.h"

namespace netplay {

// Each byte becomes two digits, high nibble first: 167 gives 'a' from 167 >> 4 = 10 and '7' from
// 167 & 15 = 7.
std::string ToHex(std::span<const uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  Digest digest = Sha256(bytes);
  return ToHex(digest);
}

std::string RandomHex(size_t bytes) {
  std::vector<uint8_t> buffer(bytes);
  SecureRandom(buffer);
  return ToHex(buffer);
}

// The last letter carries the last 3 bits.
std::string NewRoomCode() {
  std::array<uint8_t, 16> bytes{};
  SecureRandom(bytes);
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz234567";
  std::string code;
  code.reserve(26);
  uint32_t buffer = 0;
  int bits = 0;
  // The 128 bits give 25 letters of 5 bits with 3 bits left over, so 26 letters in all; the buffer
  // never holds more than 12 unread bits, so uint32_t cannot overflow.
  for (uint8_t b : bytes) {
    buffer = (buffer << 8) | b;
    bits += 8;
    while (bits >= 5) {
      code.push_back(kAlphabet[(buffer >> (bits - 5)) & 31]);
      bits -= 5;
    }
  }
  // The 3 leftover bits are shifted up by 2, padding the last letter's index with zero bits on the
  // right.
  if (bits > 0) code.push_back(kAlphabet[(buffer << (5 - bits)) & 31]);
  return code;
}

}  // namespace netplay
