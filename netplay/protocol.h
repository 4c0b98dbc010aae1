// The messages between a player's screen and the referee: one flat JSON object a WebSocket text frame,
// string and non-negative integer values only, at most kMaxMessageBytes bytes. ParseMessage checks the
// syntax strictly and every known type's fields (which are required, which allowed, their formats), so
// that whoever receives a Message may trust its shape; the room's state is the receiver's to check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace netplay {

enum class Edition : uint8_t { Duelpad, Duelpick };
enum class Side : uint8_t { Left, Right };
enum class Gesture : uint8_t { Rock, Scissors, Paper };

inline constexpr size_t kMaxMessageBytes = 1024;
// Integers on the wire stay within what a browser's number holds exactly.
inline constexpr uint64_t kMaxInteger = (uint64_t{1} << 53);

// WebSocket close codes the referee uses: a protocol breach, and a frame larger than kMaxMessageBytes.
inline constexpr uint16_t kClosePolicy = 1008;
inline constexpr uint16_t kCloseTooBig = 1009;
// A player's screen that ends on purpose closes with 1000 and this reason; any other close or drop keeps
// the seat for a return.
inline constexpr uint16_t kCloseNormal = 1000;
inline constexpr std::string_view kLeftReason = "left";
// The close reason of a server that stops (code 1001): every room ends with it.
inline constexpr std::string_view kServerStoppingReason = "server-stopping";

// The words of the wire: "duelpad"/"duelpick", "left"/"right", "rock"/"scissors"/"paper".
std::string_view Name(Edition);
std::string_view Name(Side);
std::string_view Name(Gesture);
std::optional<Edition> ParseEdition(std::string_view);
std::optional<Side> ParseSide(std::string_view);
std::optional<Gesture> ParseGesture(std::string_view);
constexpr Side Other(Side side) { return side == Side::Left ? Side::Right : Side::Left; }

// Formats of the fields: a room code (26 of a-z, 2-7), a resume token (32 hex digits), a commitment
// (64 lowercase hex digits), a nonce (32 lowercase hex digits).
inline constexpr size_t kRoomLength = 26;
inline constexpr size_t kTokenLength = 32;
inline constexpr size_t kHashLength = 64;
inline constexpr size_t kNonceLength = 32;
bool IsRoomCode(std::string_view);
bool IsToken(std::string_view);
bool IsHash(std::string_view);
bool IsNonce(std::string_view);

struct Message {
  using Value = std::variant<std::string, uint64_t>;
  std::string type;
  std::vector<std::pair<std::string, Value>> fields;  // in order, "type" excluded

  Message() = default;
  explicit Message(std::string message_type) : type(std::move(message_type)) {}
  // The field's value when it is there and of that kind, else nullptr.
  const std::string* Text(std::string_view key) const;
  const uint64_t* Number(std::string_view key) const;
  // Appends a field (builder style: Message("step").Add("game", 1).Add("phase", 2)).
  Message& Add(std::string key, std::string_view text);
  Message& Add(std::string key, const char* text) { return Add(std::move(key), std::string_view(text)); }
  Message& Add(std::string key, uint64_t number);
};

// Whether a type is one the clients send (create, join, resume, open, commit, reveal); the others are the
// referee's.
bool IsClientType(std::string_view type);

// Parses one frame; on failure returns nullopt and sets *reason (when given) to the short code sent back in
// an error message: "too-big", "bad-json", "bad-utf8", "bad-number", "duplicate-key", "no-type",
// "unknown-type", "missing-field", "unknown-field", "bad-field".
std::optional<Message> ParseMessage(std::string_view frame, std::string* reason);

// One frame of the message: {"type":...} then the fields in order, strings escaped as JSON needs.
std::string Serialize(const Message&);

}  // namespace netplay
