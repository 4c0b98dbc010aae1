// A Lobby on a virtual clock, as a server drives it: every frame it sends is checked to parse and kept in
// the receiver's inbox with its time; every close it asks for is recorded and then reported back to it as
// a dropped connection.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "netplay/commitment.h"
#include "netplay/lobby.h"

namespace netplay::testing {

struct Got {
  uint64_t at;
  Message message;
};

class Referee {
 public:
  using Id = Lobby::ConnectionId;
  explicit Referee(Lobby::Limits limits = {}) : lobby(limits) {}

  Lobby lobby;
  uint64_t now = 1000;
  std::map<Id, std::vector<Got>> inbox;
  std::map<Id, Lobby::Close> closed;

  void Apply(const Lobby::Effects& effects) {
    for (const Lobby::Out& out : effects.send) {
      std::string reason;
      auto message = ParseMessage(out.text, &reason);
      ASSERT_TRUE(message) << out.text << ": " << reason;
      inbox[out.to].push_back({now, *message});
    }
    for (const Lobby::Close& close : effects.close) {
      closed.emplace(close.who, close);
      Apply(lobby.Disconnected(close.who, now));
    }
  }
  void Send(Id from, std::string_view frame, std::string_view address = "192.0.2.1") {
    Apply(lobby.Received(from, address, frame, now));
  }
  void Send(Id from, const Message& message, std::string_view address = "192.0.2.1") {
    Send(from, Serialize(message), address);
  }
  void Drop(Id who) { Apply(lobby.Disconnected(who, now)); }
  // Runs every deadline due up to `until`, each at its own time.
  void RunUntil(uint64_t until) {
    for (int guard = 0; guard < 100000; ++guard) {
      auto due = lobby.NextDeadline();
      if (!due || *due > until) break;
      now = std::max(now, *due);
      Apply(lobby.Advance(now));
    }
    now = std::max(now, until);
  }

  // The last message of that type `who` got, or nullptr.
  const Got* Last(Id who, std::string_view type) const {
    auto it = inbox.find(who);
    if (it == inbox.end()) return nullptr;
    for (auto m = it->second.rbegin(); m != it->second.rend(); ++m) {
      if (m->message.type == type) return &*m;
    }
    return nullptr;
  }
  size_t Count(Id who, std::string_view type) const {
    auto it = inbox.find(who);
    size_t n = 0;
    if (it != inbox.end()) {
      for (const Got& got : it->second) n += got.message.type == type;
    }
    return n;
  }

  // A room of that edition with connection `left` as creator and `right` as joiner.
  struct Room {
    std::string code;
    std::string left_token, right_token;
  };
  Room Pair(Edition edition, Id left = 1, Id right = 2) {
    Send(left, Message("create").Add("edition", Name(edition)));
    Room room;
    const Got* created = Last(left, "created");
    EXPECT_TRUE(created);
    if (!created) return room;
    room.code = *created->message.Text("room");
    room.left_token = *created->message.Text("token");
    Send(right, Message("join").Add("room", room.code));
    const Got* joined = Last(right, "joined");
    EXPECT_TRUE(joined);
    if (joined) room.right_token = *joined->message.Text("token");
    return room;
  }
};

// One side's sealed choice.
struct Sealed {
  Gesture gesture;
  std::string nonce;
  std::string hash;
};
inline Sealed Seal(const std::string& room, uint64_t game, Side side, Gesture gesture) {
  Sealed sealed{gesture, NewNonce(), ""};
  sealed.hash = Commit(room, game, side, gesture, sealed.nonce);
  return sealed;
}
inline Message CommitFrame(uint64_t game, const std::string& hash) {
  return Message("commit").Add("game", game).Add("hash", hash);
}
inline Message RevealFrame(uint64_t game, Gesture gesture, const std::string& nonce) {
  return Message("reveal").Add("game", game).Add("choice", Name(gesture)).Add("nonce", nonce);
}

}  // namespace netplay::testing
