#include "netplay/protocol.h"

namespace netplay {

std::string_view Name(Edition e) { return e == Edition::Duelpad ? "duelpad" : "duelpick"; }
std::string_view Name(Side s) { return s == Side::Left ? "left" : "right"; }
std::string_view Name(Gesture g) { return g == Gesture::Rock ? "rock" : g == Gesture::Scissors ? "scissors" : "paper"; }
std::optional<Edition> ParseEdition(std::string_view) { return std::nullopt; }
std::optional<Side> ParseSide(std::string_view) { return std::nullopt; }
std::optional<Gesture> ParseGesture(std::string_view) { return std::nullopt; }
bool IsRoomCode(std::string_view) { return false; }
bool IsToken(std::string_view) { return false; }
bool IsHash(std::string_view) { return false; }
bool IsNonce(std::string_view) { return false; }
const std::string* Message::Text(std::string_view) const { return nullptr; }
const uint64_t* Message::Number(std::string_view) const { return nullptr; }
Message& Message::Add(std::string, std::string_view) { return *this; }
Message& Message::Add(std::string, uint64_t) { return *this; }
bool IsClientType(std::string_view) { return false; }
std::optional<Message> ParseMessage(std::string_view, std::string*) { return std::nullopt; }
std::string Serialize(const Message&) { return {}; }

}  // namespace netplay
