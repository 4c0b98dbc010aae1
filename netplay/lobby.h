// The referee of every room of one server. Pure: the server hands it each frame, each dropped connection
// and the time, and sends and closes what it returns; randomness (room codes, tokens) comes from
// netplay/crypto.h. It keeps the rooms, the seats and their tokens, the games' commitments and openings,
// the deadlines of all rooms in one ordered index (so that the next one is found without looking at every
// room), and each connection's message allowance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "netplay/protocol.h"

namespace netplay {

// The referee's clock, in milliseconds after a game's `opened` (duelpad) or after `reveal-now`.
inline constexpr uint64_t kStepMs = 2300;        // duelpad's step 1 at 2300, step 2 at 4600
inline constexpr uint64_t kChoiceDeadlineMs = 6900;  // duelpad: the blue step; commits after it are late
inline constexpr uint64_t kRevealMs = 3000;      // time to send the opening after reveal-now
inline constexpr uint64_t kReturnMs = 30000;     // a dropped player's seat is kept this long
inline constexpr uint64_t kIdleMs = 300000;      // a room without messages ends after this

class Lobby {
 public:
  struct Limits {
    size_t max_rooms = 20000;
    unsigned rooms_per_address_per_minute = 10;
    unsigned messages_per_second = 20;  // a connection's sustained rate
    unsigned message_burst = 40;        // and how many it may send at once
  };
  using ConnectionId = uint64_t;
  struct Out {
    ConnectionId to;
    std::string text;
  };  // a frame to send
  struct Close {
    ConnectionId who;
    uint16_t code;
    std::string reason;
  };  // close after sending what `send` holds for it
  struct Effects {
    std::vector<Out> send;
    std::vector<Close> close;
  };

  Lobby();
  explicit Lobby(Limits limits);
  ~Lobby();
  Lobby(const Lobby&) = delete;
  Lobby& operator=(const Lobby&) = delete;

  // One text frame from a connection (from `address`, the peer's IP address as text). A connection the
  // lobby has not seen before is new; its first message must be create, join or resume.
  Effects Received(ConnectionId connection, std::string_view address, std::string_view frame, uint64_t now_ms);
  // A binary frame: a protocol breach.
  Effects ReceivedBinary(ConnectionId connection, uint64_t now_ms);
  // The connection is gone (closed by either end, or after a Close the lobby asked for). Unknown ids are
  // ignored.
  Effects Disconnected(ConnectionId connection, uint64_t now_ms);
  // The connection's player closed it on purpose (close code 1000, reason kLeftReason: the program or
  // page ended): the room ends at once for the other player (room-ended, peer-left) instead of keeping
  // the seat kReturnMs. Unknown ids are ignored.
  Effects Left(ConnectionId connection, uint64_t now_ms);
  // Everything due by now: duelpad's steps and deadlines, reveal deadlines, 30 s returns, idle rooms.
  Effects Advance(uint64_t now_ms);
  // The earliest deadline of any room; nullopt when none is pending.
  std::optional<uint64_t> NextDeadline() const;

  size_t Rooms() const;
  size_t Players() const;  // seats held by a connection

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace netplay
