// What every platform's crypto shares: hex, and random hex.
#include <vector>

#include "netplay/crypto.h"

namespace netplay {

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

}  // namespace netplay
