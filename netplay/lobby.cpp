/*
 * Referees two-seat rooms of a rock, scissors and paper game played by commitment and opening.
 * State::Received limits each frame's rate, parses it and hands it to Create, Join or Resume, or
 * to Play once the connection holds a seat; Advance handles the deadlines that have come due.
 * Every entry point returns an Effects list of frames to send and connections to close. Rooms are
 * owned by the rooms map, and connections, seats and the deadlines set point at them, so a change
 * to a room's timing must be followed by Schedule. players counts the seats held by a live
 * connection and is adjusted wherever a seat gains or loses one.
 */
#include "netplay/lobby.h"

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <tuple>
#include <unordered_map>

#include "netplay/commitment.h"
#include "netplay/crypto.h"

namespace netplay {
namespace {

// One minute in milliseconds: the window of the per-address room-creation limit.
constexpr uint64_t kMinuteMs = 60000;
// Frames kept for a seat whose player is away, sent after it resumes (a game runs on meanwhile).
constexpr size_t kMaxKeptFrames = 64;

// Compares secrets in time independent of where they differ.
bool SameSecret(std::string_view a, std::string_view b) {
  // Only a length mismatch returns early; otherwise every byte pair is visited and the differences
  // are ORed together, so the running time does not depend on where the first difference is.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Why a side's hand spoiled a game; None means no fault.
enum class Fault : uint8_t { None, NoChoice, Late, NoReveal, FalseReveal };

// Text for a result's *_fault fields; None maps to the empty string, which the Fault format
// accepts.
std::string_view FaultName(Fault fault) {
  switch (fault) {
    case Fault::None: return "";
    case Fault::NoChoice: return "no-choice";
    case Fault::Late: return "late";
    case Fault::NoReveal: return "no-reveal";
    case Fault::FalseReveal: return "false-reveal";
  }
  return "";
}

}  // namespace

// The whole referee state behind Lobby's pointer; Lobby's public methods forward to it.
struct Lobby::State {
  struct Seat {
    bool taken = false;              // a player has sat here (the right seat: someone joined)
    ConnectionId connection = 0;     // 0: away
    uint64_t away_since = 0;         // when the connection dropped (while taken and away)
    // The secret a player must present to resume this seat; set when the room is created and never
    // changed.
    std::string token;
    std::vector<std::string> kept;   // frames for the player while away
  };
  // One side of the running game.
  struct Hand {
    std::string hash;                // the commitment, empty until it came
    std::string nonce;               // the checked opening's nonce
    std::optional<Gesture> choice;   // the checked opening's choice
    // Set at once for Late or FalseReveal, or filled in by SendResult; a faulted hand's choice is
    // never shown.
    Fault fault = Fault::None;
    bool revealed = false;           // an opening came (true or false)
  };
  struct Room {
    // Unique per room and never reused, so (time, serial, room) keys stay distinct even when rooms
    // share a due time.
    uint64_t serial = 0;
    std::string code;
    Edition edition = Edition::Duelpad;
    std::array<Seat, 2> seats;
    // The last message from either seat; the room ends kIdleMs after it.
    uint64_t last_message = 0;
    // The game: number, whether it runs, who opened it, and the referee's clock for it.
    uint64_t game = 0;
    bool running = false;
    Side starter = Side::Left;
    uint64_t opened_at = 0;
    int steps_sent = 0;             // duelpad: 0, 1 or 2
    bool choosing_over = false;     // duelpad: past the blue step
    bool reveal_asked = false;      // reveal-now went out
    // The latest time for openings; read only while reveal_asked is set.
    uint64_t reveal_deadline = 0;
    std::array<Hand, 2> hands;
    uint64_t scheduled = 0;         // its key in the deadline index; 0 when not in it
  };
  struct Connection {
    // The room this connection is seated in; null before create, join or resume, and again after
    // it left.
    Room* room = nullptr;
    Side side = Side::Left;
    // Set once the connection was refused, replaced or told to close; every later frame from it is
    // ignored.
    bool closing = false;
    uint64_t allowance = 0;  // thousandths of a message
    // Time of the last refill; Allow adds what was earned since.
    uint64_t refilled_at = 0;
  };

  Limits limits;
  uint64_t next_serial = 1;
  // Owns every room; connections, seats and the deadline index hold raw Room pointers, which
  // EndRoom detaches before erasing.
  std::unordered_map<std::string, std::unique_ptr<Room>> rooms;
  // Every connection that sent a frame, until Disconnected or Left erases it.
  std::unordered_map<ConnectionId, Connection> connections;
  std::unordered_map<std::string, std::deque<uint64_t>> creations;  // by address, the last minute's
  std::set<std::tuple<uint64_t, uint64_t, Room*>> deadlines;        // (when, serial, room)
  // Seats held by a live connection, as Lobby::Players reports.
  size_t players = 0;

  explicit State(Limits l) : limits(l) {}

  // ---- sending ----

  static std::string Frame(const Message& message) { return Serialize(message); }

  // Delivers to the seat's live connection. While its player is away it keeps frames for Resume to
  // send, and frames past kMaxKeptFrames are dropped. A seat never taken gets nothing.
  void SendTo(Effects& fx, Room& room, Side side, const std::string& frame) {
    Seat& seat = room.seats[static_cast<int>(side)];
    if (!seat.taken) return;
    if (seat.connection) {
      fx.send.push_back({seat.connection, frame});
    } else if (seat.kept.size() < kMaxKeptFrames) {
      seat.kept.push_back(frame);
    }
  }
  // Serializes once and hands the same text to both seats.
  void SendBoth(Effects& fx, Room& room, const Message& message) {
    std::string frame = Frame(message);
    SendTo(fx, room, Side::Left, frame);
    SendTo(fx, room, Side::Right, frame);
  }
  // Answers with an error and closes the connection; a seated player counts as dropped.
  void Refuse(Effects& fx, ConnectionId id, std::string_view reason, uint64_t now, uint16_t code = kClosePolicy) {
    fx.send.push_back({id, Frame(Message("error").Add("reason", reason))});
    // Queued together with the error frame, which the Close rule sends first.
    fx.close.push_back({id, code, std::string(reason)});
    auto it = connections.find(id);
    if (it != connections.end()) {
      // closing makes Received drop anything more from this connection.
      it->second.closing = true;
      // A seated connection leaves as if it had dropped, so its seat is kept kReturnMs.
      if (it->second.room) Leave(fx, it->second, now);
    }
  }

  // ---- seats ----

  // The connection's player leaves its seat (dropped or thrown out): the other is told, the seat is kept
  // kReturnMs, and a room with nobody in it ends.
  void Leave(Effects& fx, Connection& connection, uint64_t now) {
    Room* room = connection.room;
    // Cleared first so the connection does not point at a room that EndRoom may destroy below.
    connection.room = nullptr;
    Seat& seat = room->seats[static_cast<int>(connection.side)];
    seat.connection = 0;
    // away_since starts the kReturnMs clock that DueOf and Advance read.
    seat.away_since = now;
    --players;
    Seat& other = room->seats[static_cast<int>(Other(connection.side))];
    // With nobody else connected, the room ends without a reason. This seat's connection is
    // already 0, so EndRoom does not decrement players for it again.
    if (!other.taken || !other.connection) {
      EndRoom(fx, *room, std::nullopt);
      return;
    }
    SendTo(fx, *room, Other(connection.side), Frame(Message("peer").Add("state", "waiting")));
    // Rescheduled so that this seat's return deadline enters the index.
    Schedule(*room);
  }

  // The connection's player left on purpose: the room is over for the other at once.
  void Depart(Effects& fx, Connection& connection) {
    Room* room = connection.room;
    connection.room = nullptr;
    // The seat is not marked away; EndRoom below ends the room for the other side with peer-left.
    room->seats[static_cast<int>(connection.side)].connection = 0;
    --players;
    EndRoom(fx, *room, "peer-left");
  }

  void EndRoom(Effects& fx, Room& room, std::optional<std::string_view> reason) {
    // Sends each connected seat the reason (nothing when reason is nullopt), closes it with 1000
    // and detaches its connection. The room then leaves the index and the map, and the Room
    // reference must not be used afterwards.
    for (Seat& seat : room.seats) {
      if (!seat.connection) continue;
      if (reason) fx.send.push_back({seat.connection, Frame(Message("room-ended").Add("reason", *reason))});
      fx.close.push_back({seat.connection, 1000, "room-ended"});
      auto it = connections.find(seat.connection);
      if (it != connections.end()) {
        it->second.room = nullptr;
        it->second.closing = true;
      }
      seat.connection = 0;
      --players;
    }
    // Must come before the erase, because the index key holds &room.
    Unschedule(room);
    rooms.erase(room.code);  // destroys the room
  }

  // ---- deadlines ----

  std::optional<uint64_t> DueOf(const Room& room) const {
    // The earliest of the room's deadlines: the idle limit, each away seat's return, duelpad's
    // next step and choice deadline, and the reveal deadline; the optional is always engaged.
    // Example: opened_at 1000 with steps_sent 1 gives the next step at 1000 + 2300 * 2 = 5600.
    std::optional<uint64_t> due = room.last_message + kIdleMs;
    auto consider = [&](uint64_t when) { due = std::min(*due, when); };
    for (const Seat& seat : room.seats) {
      if (seat.taken && !seat.connection) consider(seat.away_since + kReturnMs);
    }
    if (room.running) {
      if (room.edition == Edition::Duelpad) {
        if (room.steps_sent < 2) consider(room.opened_at + kStepMs * static_cast<uint64_t>(room.steps_sent + 1));
        if (!room.choosing_over) consider(room.opened_at + kChoiceDeadlineMs);
      }
      // duelpad's result never comes before the blue step, whenever the openings came.
      if (room.reveal_asked) {
        // Example: opened_at 0 and reveal-now at 2000 give a reveal_deadline of 5000, but the due
        // time is max(5000, 6900) = 6900.
        consider(room.edition == Edition::Duelpad ? std::max(room.reveal_deadline, room.opened_at + kChoiceDeadlineMs)
                                                  : room.reveal_deadline);
      }
    }
    return due;
  }

  void Unschedule(Room& room) {
    // The erase key must equal the inserted one, so scheduled, serial and the address all take
    // part.
    if (room.scheduled) deadlines.erase({room.scheduled, room.serial, &room});
    room.scheduled = 0;
  }
  void Schedule(Room& room) {
    Unschedule(room);
    if (auto due = DueOf(room)) {
      // 0 means not scheduled, so a due time of 0 is stored as 1.
      room.scheduled = std::max<uint64_t>(*due, 1);
      deadlines.insert({room.scheduled, room.serial, &room});
    }
  }

  // ---- the game ----

  void OpenGame(Effects& fx, Room& room, Side starter, uint64_t now) {
    // Games are numbered from 1; each open restarts the clocks from now and clears both hands.
    room.game += 1;
    room.running = true;
    room.starter = starter;
    room.opened_at = now;
    room.steps_sent = 0;
    room.choosing_over = false;
    ResetHands(room);
    SendBoth(fx, room, Message("opened").Add("game", room.game).Add("starter", Name(starter)));
  }

  // Clears both hands and the reveal request for a new round; running and game are left as they
  // are.
  static void ResetHands(Room& room) {
    room.reveal_asked = false;
    room.reveal_deadline = 0;
    for (Hand& hand : room.hands) hand = Hand{};
  }

  void AskReveal(Effects& fx, Room& room, uint64_t now) {
    // Progress sends the result once every opening is in or this deadline has passed.
    room.reveal_asked = true;
    room.reveal_deadline = now + kRevealMs;
    SendBoth(fx, room, Message("reveal-now").Add("game", room.game));
  }

  // Whether every side that committed has opened (truly or falsely).
  static bool OpeningsIn(const Room& room) {
    // A side that never committed needs no opening, so two empty hashes give true.
    return std::all_of(room.hands.begin(), room.hands.end(),
                       [](const Hand& hand) { return hand.hash.empty() || hand.revealed; });
  }

  void SendResult(Effects& fx, Room& room) {
    // Fills in the faults still open: no commitment becomes NoChoice and a commitment without an
    // opening becomes NoReveal. An earlier Late or FalseReveal is kept.
    bool faulted = false;
    for (Hand& hand : room.hands) {
      if (hand.fault == Fault::None && hand.hash.empty()) hand.fault = Fault::NoChoice;
      if (hand.fault == Fault::None && !hand.revealed) hand.fault = Fault::NoReveal;
      if (hand.fault != Fault::None) faulted = true;
    }
    // duelpick reveals nothing of a game with a fault: the same game stays open for new picks.
    bool hide = room.edition == Edition::Duelpick && faulted;
    Message result("result");
    result.Add("game", room.game);
    for (Side side : {Side::Left, Side::Right}) {
      const Hand& hand = room.hands[static_cast<int>(side)];
      // A choice and nonce go out only for a hand without a fault that holds a checked choice, and
      // none go out when the result is hidden.
      bool shown = !hide && hand.fault == Fault::None && hand.choice;
      result.Add(std::string(Name(side)), shown ? Name(*hand.choice) : std::string_view("none"));
    }
    for (Side side : {Side::Left, Side::Right}) {
      const Hand& hand = room.hands[static_cast<int>(side)];
      bool shown = !hide && hand.fault == Fault::None && hand.choice;
      result.Add(std::string(Name(side)) + "_nonce", shown ? std::string_view(hand.nonce) : std::string_view());
    }
    for (Side side : {Side::Left, Side::Right}) {
      result.Add(std::string(Name(side)) + "_fault", FaultName(room.hands[static_cast<int>(side)].fault));
    }
    SendBoth(fx, room, result);
    // When hidden, running and the game number stay, so both sides commit again for the same game;
    // otherwise the game is over until the next open.
    if (hide) {
      ResetHands(room);
    } else {
      room.running = false;
      ResetHands(room);
    }
  }

  // Moves a running game on as far as the time and what came allow.
  void Progress(Effects& fx, Room& room, uint64_t now) {
    if (!room.running) return;
    if (room.edition == Edition::Duelpad) {
      // Sends, in order, every step whose time has come, so a late Advance catches up. Example:
      // opened_at 0 and now 5000 send step 1 and step 2 together.
      while (room.steps_sent < 2 && now >= room.opened_at + kStepMs * static_cast<uint64_t>(room.steps_sent + 1)) {
        room.steps_sent += 1;
        SendBoth(fx, room, Message("step").Add("game", room.game).Add("phase", static_cast<uint64_t>(room.steps_sent)));
      }
      if (!room.choosing_over && now >= room.opened_at + kChoiceDeadlineMs) room.choosing_over = true;
      bool both = !room.hands[0].hash.empty() && !room.hands[1].hash.empty();
      if (!room.reveal_asked && (both || room.choosing_over)) {
        bool any = !room.hands[0].hash.empty() || !room.hands[1].hash.empty();
        // Neither side committed by the choice deadline: the result goes out at once with NoChoice
        // for both, and no reveal-now is sent.
        if (!any) {
          SendResult(fx, room);
          return;
        }
        AskReveal(fx, room, now);
      }
      // The result waits for choosing_over even when both openings came early, matching the max in
      // DueOf.
      if (room.reveal_asked && room.choosing_over && (OpeningsIn(room) || now >= room.reveal_deadline)) {
        SendResult(fx, room);
      }
      return;
    }
    // duelpick: no clock for choosing; the openings have kRevealMs.
    bool both = !room.hands[0].hash.empty() && !room.hands[1].hash.empty();
    // Duelpick asks for openings only once both picks are in, and never ends a game for want of
    // picks.
    if (!room.reveal_asked && both) AskReveal(fx, room, now);
    if (room.reveal_asked && (OpeningsIn(room) || now >= room.reveal_deadline)) SendResult(fx, room);
  }

  // ---- messages ----

  // The token bucket: message_burst messages at once, refilled at messages_per_second.
  bool Allow(Connection& connection, uint64_t now) {
    // Each elapsed millisecond earns messages_per_second thousandths, and the bucket holds at most
    // message_burst * 1000. Example: at 20 per second, 50 ms earns 1000, one message.
    uint64_t capacity = uint64_t{limits.message_burst} * 1000;
    // Yields 0 instead of wrapping if now is behind refilled_at.
    uint64_t elapsed = now - std::min(now, connection.refilled_at);
    connection.allowance = std::min(capacity, connection.allowance + elapsed * limits.messages_per_second);
    connection.refilled_at = now;
    // A refused message spends nothing.
    if (connection.allowance < 1000) return false;
    connection.allowance -= 1000;
    return true;
  }

  // Binds seat and connection to each other and counts the player; the caller must already have
  // freed the seat's previous connection.
  void TakeSeat(ConnectionId id, Connection& connection, Room& room, Side side) {
    auto& seat = room.seats[static_cast<int>(side)];
    seat.taken = true;
    seat.connection = id;
    connection.room = &room;
    connection.side = side;
    ++players;
  }

  void Create(Effects& fx, ConnectionId id, Connection& connection, std::string_view address, const Message& message,
              uint64_t now) {
    // The room cap is checked before the address limit, so a full server refuses without recording
    // a creation.
    if (rooms.size() >= limits.max_rooms) return Refuse(fx, id, "server-full", now);
    auto& times = creations[std::string(address)];
    while (!times.empty() && times.front() + kMinuteMs <= now) times.pop_front();
    if (times.size() >= limits.rooms_per_address_per_minute) return Refuse(fx, id, "too-many-rooms", now);
    // A code the creator made itself (so that a proxy can place the room by it before it exists) is
    // taken as it is, unless a room has it already.
    const std::string* proposed = message.Text("room");
    // A taken proposed code is refused before the creation is recorded, so it does not count
    // against the address.
    if (proposed && rooms.count(*proposed)) return Refuse(fx, id, "room-taken", now);
    times.push_back(now);
    // Past 4096 addresses, those without a creation in the last minute are dropped; this address
    // was just pushed, so it stays.
    if (creations.size() > 4096) ForgetOldCreations(now);

    auto room = std::make_unique<Room>();
    if (proposed) {
      room->code = *proposed;
    } else {
      // Drawn again until no room has the code.
      do {
        room->code = NewRoomCode();
      } while (rooms.count(room->code));
    }
    room->serial = next_serial++;
    // The create rule requires a valid edition, so both dereferences hold for any message
    // ParseMessage accepted.
    room->edition = *ParseEdition(*message.Text("edition"));
    room->last_message = now;
    // Both seats get their tokens now, the right one before anyone has joined.
    room->seats[0].token = RandomHex(kTokenLength / 2);
    room->seats[1].token = RandomHex(kTokenLength / 2);
    // The reference is taken before the move; the unique_ptr keeps the Room at the same address
    // inside the map.
    Room& r = *room;
    rooms.emplace(r.code, std::move(room));
    TakeSeat(id, connection, r, Side::Left);
    fx.send.push_back({id, Frame(Message("created")
                                     .Add("room", r.code)
                                     .Add("side", "left")
                                     .Add("token", r.seats[0].token)
                                     .Add("edition", Name(r.edition)))});
    // Enters the new room's idle deadline.
    Schedule(r);
  }

  void ForgetOldCreations(uint64_t now) {
    for (auto it = creations.begin(); it != creations.end();) {
      // An address goes when its newest creation is a minute old or it has none.
      if (it->second.empty() || it->second.back() + kMinuteMs <= now) {
        it = creations.erase(it);
      } else {
        ++it;
      }
    }
  }

  Room* Find(const std::string* code) {
    // Callers pass a field that their type's rule requires, so code is not null.
    auto it = rooms.find(*code);
    return it == rooms.end() ? nullptr : it->second.get();
  }

  void Join(Effects& fx, ConnectionId id, Connection& connection, const Message& message, uint64_t now) {
    Room* room = Find(message.Text("room"));
    if (!room) return Refuse(fx, id, "no-such-room", now);
    // The right seat stays taken while its player is away, so a room is joined at most once; a
    // returning player must resume.
    if (room->seats[1].taken) return Refuse(fx, id, "room-full", now);
    room->last_message = now;
    TakeSeat(id, connection, *room, Side::Right);
    fx.send.push_back({id, Frame(Message("joined")
                                     .Add("room", room->code)
                                     .Add("side", "right")
                                     .Add("token", room->seats[1].token)
                                     .Add("edition", Name(room->edition)))});
    // Only the left seat is told; SendTo keeps the frame if the creator is away.
    SendTo(fx, *room, Side::Left, Frame(Message("peer").Add("state", "present")));
    Schedule(*room);
  }

  void Resume(Effects& fx, ConnectionId id, Connection& connection, const Message& message, uint64_t now) {
    Room* room = Find(message.Text("room"));
    if (!room) return Refuse(fx, id, "no-such-room", now);
    // The resume rule requires a token, so the dereference holds.
    const std::string& token = *message.Text("token");
    std::optional<Side> side;
    for (Side s : {Side::Left, Side::Right}) {
      const auto& seat = room->seats[static_cast<int>(s)];
      // Only taken seats can match; when no token matches, the answer is bad-token.
      if (seat.taken && SameSecret(seat.token, token)) side = s;
    }
    if (!side) return Refuse(fx, id, "bad-token", now);
    auto& seat = room->seats[static_cast<int>(*side)];
    bool was_away = seat.connection == 0;
    if (!was_away) {
      // The same player again on a new connection before the old one was seen to drop: the new one wins.
      ConnectionId old = seat.connection;
      auto it = connections.find(old);
      if (it != connections.end()) {
        it->second.room = nullptr;
        it->second.closing = true;
      }
      // The old connection gets only a close, no error, and its later frames are ignored because
      // it is closing.
      fx.close.push_back({old, 1000, "replaced"});
      seat.connection = 0;
      --players;
    }
    room->last_message = now;
    TakeSeat(id, connection, *room, *side);
    const auto& other = room->seats[static_cast<int>(Other(*side))];
    // absent means nobody ever took the other seat; waiting means its player is away.
    std::string_view state = !other.taken ? "absent" : other.connection ? "present" : "waiting";
    fx.send.push_back({id, Frame(Message("resumed")
                                     .Add("room", room->code)
                                     .Add("side", Name(*side))
                                     .Add("token", seat.token)
                                     .Add("game", room->game)
                                     .Add("state", state))});
    // Kept frames follow resumed in the order they were kept, and then the buffer's memory is
    // released.
    for (std::string& frame : seat.kept) fx.send.push_back({id, std::move(frame)});
    seat.kept.clear();
    seat.kept.shrink_to_fit();
    // The other side hears back only when this seat really was away, not when a live connection
    // was replaced.
    if (was_away) SendTo(fx, *room, Other(*side), Frame(Message("peer").Add("state", "back")));
    Schedule(*room);
  }

  void Play(Effects& fx, ConnectionId id, Connection& connection, const Message& message, uint64_t now) {
    // Called only while connection.room is set.
    Room& room = *connection.room;
    room.last_message = now;
    Side side = connection.side;
    Hand& hand = room.hands[static_cast<int>(side)];
    const std::string& type = message.type;
    if (type == "open") {
      // open is ignored while a game runs or before anyone has joined; the sender becomes the
      // starter.
      if (!room.running && room.seats[1].taken) OpenGame(fx, room, side, now);
    } else if (type == "commit") {
      // The commit rule requires a game of at least 1 and a hash, so the dereferences hold; a game
      // ahead of the room's is refused.
      uint64_t game = *message.Number("game");
      if (game > room.game) return Refuse(fx, id, "bad-game", now);
      // A second commit of a side is ignored: the first choice counts.
      if (!hand.hash.empty() && game == room.game) return;
      // In time means the current game runs, no reveal-now has gone out and, for duelpad, the
      // choice deadline has not passed. Example: with opened_at 0, a commit at 6900 is late.
      bool in_time = room.running && game == room.game && !room.reveal_asked &&
                     !(room.edition == Edition::Duelpad && now >= room.opened_at + kChoiceDeadlineMs);
      if (!in_time) {
        // Too late for this game: it counts as a late choice when the game still waits for openings.
        if (room.running && game == room.game && hand.hash.empty() && hand.fault == Fault::None) hand.fault = Fault::Late;
        fx.send.push_back({id, Frame(Message("error").Add("reason", "late"))});
      } else {
        // duelpick: the starter picks first; a pick out of turn is ignored.
        bool out_of_turn = room.edition == Edition::Duelpick && side != room.starter &&
                           room.hands[static_cast<int>(room.starter)].hash.empty();
        if (!out_of_turn) {
          hand.hash = *message.Text("hash");
          // The hash goes to both sides, so each can check the other's opening later.
          SendBoth(fx, room, Message("committed").Add("game", room.game).Add("side", Name(side)).Add("hash", hand.hash));
        }
      }
    } else if (type == "reveal") {
      uint64_t game = *message.Number("game");
      if (game > room.game) return Refuse(fx, id, "bad-reveal", now);
      // Openings count only for the running current game after reveal-now.
      bool asked = room.running && game == room.game && room.reveal_asked;
      if (!asked) {
        // An opening of the room's latest game before reveal-now, or after its result, is ignored (nothing
        // of it is forwarded); one for another game was never asked for.
        if (game == room.game && game != 0) return Schedule(room);
        return Refuse(fx, id, "bad-reveal", now);
      }
      // A late side has no commitment to open, so its reveal is ignored; any other reveal without
      // a commitment is refused.
      if (hand.hash.empty()) {
        if (hand.fault == Fault::Late) return Schedule(room);
        return Refuse(fx, id, "bad-reveal", now);
      }
      // A second opening is refused. revealed is set before the check, so a false opening still
      // uses up the single opening.
      if (hand.revealed) return Refuse(fx, id, "bad-reveal", now);
      hand.revealed = true;
      Gesture gesture = *ParseGesture(*message.Text("choice"));
      const std::string& nonce = *message.Text("nonce");
      // Opens gets the hash, room code, game and side with the choice and nonce. When it fails,
      // the hand gets FalseReveal and its choice stays unset.
      if (Opens(hand.hash, room.code, room.game, side, gesture, nonce)) {
        hand.choice = gesture;
        hand.nonce = nonce;
      } else {
        hand.fault = Fault::FalseReveal;
      }
    } else {
      // create, join or resume from a seated connection is already-in-room; server types are
      // unexpected.
      return Refuse(fx, id, IsClientType(type) ? "already-in-room" : "unexpected", now);
    }
    // Any accepted message may move the game on; the room is then rescheduled while it is still in
    // the map.
    Progress(fx, room, now);
    if (rooms.count(room.code)) Schedule(room);
  }

  Effects Received(ConnectionId id, std::string_view address, std::string_view frame, uint64_t now) {
    Effects fx;
    // A new id starts with a full bucket.
    auto [it, inserted] = connections.try_emplace(id);
    Connection& connection = it->second;
    if (inserted) {
      connection.allowance = uint64_t{limits.message_burst} * 1000;
      connection.refilled_at = now;
    }
    // Refused, replaced or ended connections get nothing back, not even errors.
    if (connection.closing) return fx;
    // The rate check comes first, so even malformed frames use up allowance.
    if (!Allow(connection, now)) {
      Refuse(fx, id, "flood", now);
      return fx;
    }
    // Checked here as well so that the close carries kCloseTooBig instead of the policy code.
    if (frame.size() > kMaxMessageBytes) {
      Refuse(fx, id, "too-big", now, kCloseTooBig);
      return fx;
    }
    std::string reason;
    std::optional<Message> message = ParseMessage(frame, &reason);
    if (!message) {
      // ParseMessage's failure code becomes both the error reason and the close reason.
      Refuse(fx, id, reason, now);
      return fx;
    }
    if (connection.room) {
      Play(fx, id, connection, *message, now);
    } else if (message->type == "create") {
      Create(fx, id, connection, address, *message, now);
    } else if (message->type == "join") {
      Join(fx, id, connection, *message, now);
    } else if (message->type == "resume") {
      Resume(fx, id, connection, *message, now);
    } else {
      // open, commit or reveal before holding a seat is not-in-room; server types are unexpected.
      Refuse(fx, id, IsClientType(message->type) ? "not-in-room" : "unexpected", now);
    }
    return fx;
  }

  Effects Advance(uint64_t now) {
    Effects fx;
    // Takes rooms in order of due time. Each pass removes the room's key before acting, so the
    // loop moves on.
    while (!deadlines.empty() && std::get<0>(*deadlines.begin()) <= now) {
      Room& room = *std::get<2>(*deadlines.begin());
      Unschedule(room);
      // Idleness is checked before every other deadline.
      if (now >= room.last_message + kIdleMs) {
        EndRoom(fx, room, "idle");
        continue;
      }
      bool gone = false;
      // A seat away for kReturnMs ends the room for the other side with peer-gone.
      for (const auto& seat : room.seats) gone = gone || (seat.taken && !seat.connection && now >= seat.away_since + kReturnMs);
      if (gone) {
        EndRoom(fx, room, "peer-gone");
        continue;
      }
      Progress(fx, room, now);
      Schedule(room);
      // Every deadline due by now was handled above; one still due would mean a loop without end.
      if (room.scheduled && room.scheduled <= now) {
        Unschedule(room);
        // Moved to now + 1 so this call ends; the next Advance handles it.
        room.scheduled = now + 1;
        deadlines.insert({room.scheduled, room.serial, &room});
      }
    }
    return fx;
  }
};

// Uses the default Limits.
Lobby::Lobby() : Lobby(Limits{}) {}
Lobby::Lobby(Limits limits) : state_(std::make_unique<State>(limits)) {}
Lobby::~Lobby() = default;

Lobby::Effects Lobby::Received(ConnectionId connection, std::string_view address, std::string_view frame,
                               uint64_t now_ms) {
  return state_->Received(connection, address, frame, now_ms);
}

Lobby::Effects Lobby::ReceivedBinary(ConnectionId connection, uint64_t now_ms) {
  Effects fx;
  // operator[] adds an entry for an unknown id; the connection is refused unless it is already
  // closing.
  auto& c = state_->connections[connection];
  if (!c.closing) state_->Refuse(fx, connection, "binary", now_ms);
  return fx;
}

Lobby::Effects Lobby::Disconnected(ConnectionId connection, uint64_t now_ms) {
  Effects fx;
  auto it = state_->connections.find(connection);
  if (it == state_->connections.end()) return fx;
  // A seated connection keeps its seat kReturnMs as a drop; the id is then forgotten.
  if (it->second.room) state_->Leave(fx, it->second, now_ms);
  state_->connections.erase(it);
  return fx;
}

Lobby::Effects Lobby::Left(ConnectionId connection, uint64_t now_ms) {
  auto it = state_->connections.find(connection);
  // Unknown or seatless connections take the Disconnected path.
  if (it == state_->connections.end() || !it->second.room) return Disconnected(connection, now_ms);
  Effects fx;
  state_->Depart(fx, it->second);
  state_->connections.erase(it);
  return fx;
}

Lobby::Effects Lobby::Advance(uint64_t now_ms) { return state_->Advance(now_ms); }

std::optional<uint64_t> Lobby::NextDeadline() const {
  if (state_->deadlines.empty()) return std::nullopt;
  // The set orders by due time first, so its first key is the earliest.
  return std::get<0>(*state_->deadlines.begin());
}

size_t Lobby::Rooms() const { return state_->rooms.size(); }
size_t Lobby::Players() const { return state_->players; }

}  // namespace netplay
