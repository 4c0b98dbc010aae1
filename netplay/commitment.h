// Commitments to a choice: the hash sent when a player chooses, and the opening (choice and nonce) sent
// only once both sides are fixed. The text hashed names room, game and side, so that an opening is good
// for one seat of one game of one room only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "netplay/protocol.h"

namespace netplay {

// "duel/1|<room>|<game>|<side>|<choice>|<nonce>"
std::string CommitmentText(std::string_view room, uint64_t game, Side side, Gesture gesture,
                           std::string_view nonce_hex);
// Lowercase hex SHA-256 of CommitmentText(...).
std::string Commit(std::string_view room, uint64_t game, Side side, Gesture gesture, std::string_view nonce_hex);
// A fresh nonce: 16 bytes of SecureRandom as 32 lowercase hex digits.
std::string NewNonce();
// Whether choice and nonce open `hash` for that room, game and side.
bool Opens(std::string_view hash, std::string_view room, uint64_t game, Side side, Gesture gesture,
           std::string_view nonce_hex);

}  // namespace netplay
