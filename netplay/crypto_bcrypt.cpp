// Windows: SHA-256 and the secure generator from BCrypt (bcrypt.dll).
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>

#include <stdexcept>

#include "netplay/crypto.h"

namespace netplay {

namespace {

// The SHA-256 provider, opened once for the program's life.
BCRYPT_ALG_HANDLE Sha256Provider() {
  // The static initializer runs once; if opening fails, the handle stays null and every later call
  // throws rather than trying again.
  static BCRYPT_ALG_HANDLE provider = [] {
    BCRYPT_ALG_HANDLE handle = nullptr;
    // BCrypt returns NTSTATUS, where negative values are failures.
    if (BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) return BCRYPT_ALG_HANDLE{};
    return handle;
  }();
  if (!provider) throw std::runtime_error("SHA-256 unavailable (BCryptOpenAlgorithmProvider failed)");
  return provider;
}

}  // namespace

Digest Sha256(std::string_view bytes) {
  Digest digest{};
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(Sha256Provider(), &hash, nullptr, 0, nullptr, 0, 0) < 0) {
    throw std::runtime_error("SHA-256 failed (BCryptCreateHash)");
  }
  // The && skips BCryptFinishHash when hashing the data failed.
  bool ok = BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                           static_cast<ULONG>(bytes.size()), 0) >= 0 &&
            BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) >= 0;
  // The hash object is destroyed before any throw, on success and failure alike.
  BCryptDestroyHash(hash);
  if (!ok) throw std::runtime_error("SHA-256 failed (BCryptHashData)");
  return digest;
}

void SecureRandom(std::span<uint8_t> out) {
  if (out.empty()) return;
  // A null algorithm handle with BCRYPT_USE_SYSTEM_PREFERRED_RNG draws from the system's
  // generator; an empty span returns earlier without a call.
  NTSTATUS status = BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()),
                                    BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status < 0) throw std::runtime_error("no secure random generator (BCryptGenRandom failed)");
}

}  // namespace netplay
