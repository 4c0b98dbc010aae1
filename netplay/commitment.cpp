/*
 * Builds the text that binds a choice to one seat of one game of one room, hashes it for the
 * commitment, and checks an opening by hashing again and comparing.
 */
#include "netplay/commitment.h"

#include "netplay/crypto.h"

namespace netplay {

std::string CommitmentText(std::string_view room, uint64_t game, Side side, Gesture gesture,
                           std::string_view nonce_hex) {
  std::string text = "duel/1|";
  text += room;
  text += '|';
  text += std::to_string(game);
  text += '|';
  text += Name(side);
  text += '|';
  text += Name(gesture);
  text += '|';
  text += nonce_hex;
  return text;
}

std::string Commit(std::string_view room, uint64_t game, Side side, Gesture gesture, std::string_view nonce_hex) {
  return Sha256Hex(CommitmentText(room, game, side, gesture, nonce_hex));
}

std::string NewNonce() { return RandomHex(kNonceLength / 2); }

bool Opens(std::string_view hash, std::string_view room, uint64_t game, Side side, Gesture gesture,
           std::string_view nonce_hex) {
  // A malformed nonce fails before any hashing, so only well-formed openings are compared.
  return IsNonce(nonce_hex) && Commit(room, game, side, gesture, nonce_hex) == hash;
}

}  // namespace netplay
