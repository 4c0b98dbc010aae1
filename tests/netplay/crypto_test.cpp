/*
 * Checks the hashing, randomness and commitment helpers that the netplay code relies on. SHA-256
 * is compared with fixed standard vectors. Off Emscripten, a portable implementation is also
 * compared with the platform one at every input length up to 200 bytes. The commitment tests pin
 * the exact text that a choice is sealed over. They show that changing any one of its fields, or
 * only the case of the nonce, stops the hash from opening.
 */
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "netplay/commitment.h"
#include "netplay/crypto.h"
#ifndef __EMSCRIPTEN__
#include "netplay/sha256_portable.h"
#endif

namespace netplay {
namespace {

// FIPS 180-2's examples and the NIST test vectors for SHA-256.
struct Vector {
  std::string input;
  const char* hex;
};
// The last vector is a million bytes, so a single call has to hash many blocks.
const Vector kVectors[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
     "nopqrstu",
     "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

TEST(Sha256, MatchesTheStandardsVectors) {
  for (const Vector& v : kVectors) EXPECT_EQ(Sha256Hex(v.input), v.hex) << v.input.substr(0, 20);
}

#ifndef __EMSCRIPTEN__
TEST(Sha256, PortableAgreesWithThePlatformsAtEveryPaddingBoundary) {
  for (const Vector& v : kVectors) EXPECT_EQ(ToHex(PortableSha256(v.input)), v.hex);
  // Lengths around one and two blocks, where the length field moves into a block of its own.
  std::string input;
  // Each pass compares the current input and then appends one byte, so lengths 0 through 200 are
  // all covered. Bytes come from length*37+11 cut to a char: the first is 11, the second 48.
  for (int length = 0; length <= 200; ++length) {
    EXPECT_EQ(PortableSha256(input), Sha256(input)) << length;
    input.push_back(static_cast<char>(length * 37 + 11));
  }
}
#endif

TEST(SecureRandom, FillsAndDiffers) {
  std::set<std::string> seen;
  // Eight 16-byte draws must all differ, and each hex string has two characters per byte, so 32 in
  // all.
  for (int i = 0; i < 8; ++i) seen.insert(RandomHex(16));
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen.begin()->size(), 32u);
  std::array<uint8_t, 600> big{};  // beyond getentropy's 256 bytes a call
  SecureRandom(big);
  int zeros = 0;
  for (uint8_t b : big) zeros += b == 0;
  // Truly random bytes give about 600/256, roughly two, zeros, so a bound of 20 leaves wide room.
  EXPECT_LT(zeros, 20);
}

TEST(Commitment, HashesTheTextThatNamesRoomGameAndSide) {
  const std::string room = "abcdefghijklmnopqrstuvwx23";
  const std::string nonce = "00112233445566778899aabbccddeeff";
  EXPECT_EQ(CommitmentText(room, 12, Side::Right, Gesture::Scissors, nonce),
            "duel/1|abcdefghijklmnopqrstuvwx23|12|right|scissors|00112233445566778899aabbccddeeff");
  // Computed apart from this code (coreutils' sha256sum over the text above).
  EXPECT_EQ(Commit(room, 12, Side::Right, Gesture::Scissors, nonce),
            "04e276c4ee9d725872da51bcd9530d4d248772501fe4f6f5bf419f62c738e2fe");
  std::string hash = Commit(room, 12, Side::Right, Gesture::Scissors, nonce);
  EXPECT_TRUE(Opens(hash, room, 12, Side::Right, Gesture::Scissors, nonce));
  // Any other room, game, side, choice or nonce does not open it.
  EXPECT_FALSE(Opens(hash, "abcdefghijklmnopqrstuvwx24", 12, Side::Right, Gesture::Scissors, nonce));
  EXPECT_FALSE(Opens(hash, room, 13, Side::Right, Gesture::Scissors, nonce));
  EXPECT_FALSE(Opens(hash, room, 12, Side::Left, Gesture::Scissors, nonce));
  EXPECT_FALSE(Opens(hash, room, 12, Side::Right, Gesture::Paper, nonce));
  EXPECT_FALSE(Opens(hash, room, 12, Side::Right, Gesture::Scissors, "00112233445566778899aabbccddeefe"));
  // An uppercase spelling of the same nonce does not open the hash either, so the case of the
  // nonce matters.
  EXPECT_FALSE(Opens(hash, room, 12, Side::Right, Gesture::Scissors, "00112233445566778899AABBCCDDEEFF"));
  // Two fresh nonces must differ, and each must pass IsNonce.
  EXPECT_NE(NewNonce(), NewNonce());
  EXPECT_TRUE(IsNonce(NewNonce()));
}

}  // namespace
}  // namespace netplay
