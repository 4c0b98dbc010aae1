// One player's screen in a room: what to send the referee, what the game should be given, and what the
// status line says. Pure: the caller owns the link and the clock, passes frames and time in, and sends
// and injects what comes back.
//
// A choice leaves this screen only as its commitment; the opening goes out on reveal-now. The other side's
// opening is checked against the commitment the referee relayed, and a mismatch counts as no move.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "netplay/protocol.h"

namespace netplay {

class ClientSession {
 public:
  // How long a dropped screen tries to get back into its seat (the referee keeps it as long).
  static constexpr uint64_t kReturnWindowMs = 30000;

  // How many codes a creator tries when the server has the one it made in use already.
  static constexpr int kRoomCodeTries = 5;

  // Creating a room (the creator plays left). The screen makes the room's code itself, at once, so that
  // its first link already names the room (a proxy places rooms by their code).
  explicit ClientSession(Edition edition);
  // Joining the room of that code (the joiner plays right).
  ClientSession(Edition edition, std::string_view room);

  enum class Status {
    Connecting,      // before the referee has seated this screen
    WaitingForPeer,  // the room exists; waiting for the other player (detail: the room code)
    Playing,         // both are in
    PeerWaiting,     // the other player dropped; their seat is kept 30 s
    PeerBack,        // the other player returned
    PeerFault,       // a game's fault (detail: "<side>:<fault>", e.g. "right:false-reveal")
    Reconnecting,    // this screen lost the server and tries again (up to 30 s)
    RoomEnded,       // detail: the reason (peer-gone, idle, peer-left)
    ServerGone,      // the server is away for good
    Refused,         // detail: the error reason (room-full, no-such-room, ...)
  };

  struct Action {
    enum class Kind { Open, Step, Reveal } kind = Kind::Open;
    uint64_t game = 0;
    Side starter = Side::Left;  // Open: who opened (duelpick's starter)
    int phase = 0;              // Step: 1 or 2
    // Reveal: the checked choices; nullopt = no move (no choice, late, missing or false opening).
    std::optional<Gesture> left = std::nullopt, right = std::nullopt;
  };
  struct Effects {
    std::vector<std::string> send;  // frames for the referee, in order
    std::vector<Action> actions;    // for the game, in order
    std::optional<Status> status;   // set when the status line changes
    std::string detail;             // with status: a room code, fault or reason
  };

  // The first frames of a room's creator (with the code it made, or without one: the server makes it)
  // and joiner.
  static std::string CreateFrame(Edition edition, std::string_view room = {});
  static std::string JoinFrame(std::string_view room);

  // The link is (re)connected: sends create, join or (holding a token) resume. A creator whose code was
  // taken (room-taken) makes a new one, up to kRoomCodeTries codes in all, and creates again on the next
  // link; the referee closes the refused one, and Disconnected then asks for that link (Connecting).
  Effects Connected();
  // A frame from the referee. A frame that breaks the protocol is ignored.
  Effects Received(std::string_view frame);
  // The link closed. With a seat, the caller reconnects (Status::Reconnecting) until 30 s after the first
  // drop, then Status::ServerGone (through Advance); without one, or when the server said it stops,
  // ServerGone at once. `reason` is the close
  // reason or error code when known.
  Effects Disconnected(uint64_t now_ms, std::string_view reason = {});
  // Time passing (only the 30 s of reconnecting uses it).
  Effects Advance(uint64_t now_ms);
  std::optional<uint64_t> NextDeadline() const;

  // Local input for this screen's side: ask for a game; choose.
  Effects Open();
  Effects Choose(Gesture gesture);
  // duelpad: a countdown runs, before its result, and this side has not chosen; duelpick: a game is open
  // and it is this side's turn.
  bool MayChoose() const;

  Edition edition() const { return edition_; }
  Side side() const { return side_; }
  const std::string& room() const { return room_; }
  uint64_t game() const { return game_; }
  Status status() const { return status_; }
  // Whether a game is open on the screens (between opened and its result).
  bool GameRunning() const { return running_; }

 private:
  Effects SetStatus(Effects effects, Status status, std::string detail);
  Effects HandleResult(const Message& message);
  void ClearHands();
  bool Seated() const;

  Edition edition_;
  Side side_ = Side::Left;
  std::string room_;
  std::string token_;
  Status status_ = Status::Connecting;
  bool running_ = false;
  uint64_t game_ = 0;
  Side starter_ = Side::Left;
  bool peer_present_ = false;  // the other player is in (not away)
  // This side's choice of the running game, its nonce and whether the commitment went out.
  std::optional<Gesture> choice_;
  std::string nonce_;
  bool committed_ = false;
  bool revealed_ = false;
  // Commitments relayed by the referee for the running game, by side.
  std::string hash_[2];
  // Reconnecting: when the link first dropped.
  std::optional<uint64_t> dropped_at_;
  // A creator: the codes made so far, and whether the next link creates with a new one.
  int codes_made_ = 0;
  bool create_again_ = false;
};

// The link to share: "<base>/<edition>.html#room=<code>" (a trailing slash of `base` is dropped).
std::string ShareLink(std::string_view base_url, Edition edition, std::string_view room);
// The room code in a shared link's fragment ("...#room=<code>"), empty when there is none or it is malformed.
std::string RoomFromLink(std::string_view link);

}  // namespace netplay
