// SHA-256 and the secure random generator, one implementation a platform: OpenSSL's libcrypto on Linux,
// BCrypt on Windows, a portable SHA-256 and getentropy in the browser.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace netplay {

using Digest = std::array<uint8_t, 32>;

Digest Sha256(std::string_view bytes);
// Lowercase hex of Sha256(bytes).
std::string Sha256Hex(std::string_view bytes);
// Fills `out` from the platform's secure generator; throws std::runtime_error when there is none or it fails.
void SecureRandom(std::span<uint8_t> out);

// Lowercase hex of the bytes.
std::string ToHex(std::span<const uint8_t> bytes);
// `bytes` random bytes from SecureRandom, as lowercase hex.
std::string RandomHex(size_t bytes);
// A new room code: 128 random bits from SecureRandom as 26 letters of base32 (a-z, 2-7).
std::string NewRoomCode();

}  // namespace netplay
