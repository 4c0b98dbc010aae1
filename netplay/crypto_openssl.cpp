// Linux: SHA-256 and the secure generator from OpenSSL's libcrypto.
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <stdexcept>

#include "netplay/crypto.h"

namespace netplay {

Digest Sha256(std::string_view bytes) {
  Digest digest{};
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest.data());
  return digest;
}

void SecureRandom(std::span<uint8_t> out) {
  if (out.empty()) return;
  if (RAND_bytes(out.data(), static_cast<int>(out.size())) != 1) {
    throw std::runtime_error("no secure random generator (OpenSSL RAND_bytes failed)");
  }
}

}  // namespace netplay
