// The browser: the portable SHA-256, and getentropy (emscripten fills it from crypto.getRandomValues, or
// Node's crypto module under Node).
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "netplay/crypto.h"
#include "netplay/sha256_portable.h"

namespace netplay {

Digest Sha256(std::string_view bytes) { return PortableSha256(bytes); }

void SecureRandom(std::span<uint8_t> out) {
  // getentropy gives at most 256 bytes a call.
  for (size_t at = 0; at < out.size(); at += 256) {
    size_t n = std::min<size_t>(256, out.size() - at);
    if (getentropy(out.data() + at, n) != 0) throw std::runtime_error("no secure random generator (getentropy failed)");
  }
}

}  // namespace netplay
