#include "netplay/client_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "netplay/lobby.h"

namespace netplay {
namespace {

using Status = ClientSession::Status;
using Action = ClientSession::Action;

std::string Describe(const Action& a) {
  auto g = [](const std::optional<Gesture>& x) { return x ? std::string(Name(*x)) : std::string("none"); };
  switch (a.kind) {
    case Action::Kind::Open: return "open " + std::to_string(a.game) + " " + std::string(Name(a.starter));
    case Action::Kind::Step: return "step " + std::to_string(a.phase);
    case Action::Kind::Reveal: return "reveal " + g(a.left) + "/" + g(a.right);
  }
  return "";
}

// Two screens and a real referee, wired in memory on a virtual clock. Every frame a screen sends is kept,
// to check what left it and when.
class Wire {
 public:
  Wire(Edition edition) : screens_{ClientSession(edition), ClientSession(edition)} {
    Deliver(0, screens_[0].Connected());
    join_ = ClientSession(edition, screens_[0].room());
    screens_[1] = join_;
    Deliver(1, screens_[1].Connected());
  }

  ClientSession& operator[](int i) { return screens_[i]; }
  std::vector<std::string> actions[2];
  std::vector<Status> statuses[2];
  std::string details[2];
  std::vector<std::string> sent[2];
  uint64_t now = 1000;
  bool online[2] = {true, true};
  Lobby lobby;
  // Changes a frame on its way from the referee to screen i (a proxy or referee that cheats).
  std::function<std::string(int, std::string)> tamper;

  void Deliver(int i, const ClientSession::Effects& fx) {
    for (const Action& a : fx.actions) actions[i].push_back(Describe(a));
    if (fx.status) {
      statuses[i].push_back(*fx.status);
      details[i] = fx.detail;
    }
    for (const std::string& frame : fx.send) {
      sent[i].push_back(frame);
      if (online[i]) Route(lobby.Received(Id(i), "127.0.0.1", frame, now));
    }
  }
  void Route(const Lobby::Effects& fx) {
    for (const Lobby::Out& out : fx.send) {
      int i = Index(out.to);
      if (i < 0) continue;
      std::string frame = tamper ? tamper(i, out.text) : out.text;
      Deliver(i, screens_[i].Received(frame));
    }
    for (const Lobby::Close& close : fx.close) {
      int i = Index(close.who);
      Route(lobby.Disconnected(close.who, now));
      if (i >= 0) Drop(i);
    }
  }
  void Drop(int i) {
    if (!online[i]) return;
    online[i] = false;
    Route(lobby.Disconnected(Id(i), now));
    Deliver(i, screens_[i].Disconnected(now, "gone"));
  }
  void Reconnect(int i) {
    generation_[i] += 1;
    online[i] = true;
    Deliver(i, screens_[i].Connected());
  }
  void RunUntil(uint64_t until) {
    for (int guard = 0; guard < 10000; ++guard) {
      auto due = lobby.NextDeadline();
      if (!due || *due > until) break;
      now = std::max(now, *due);
      Route(lobby.Advance(now));
    }
    now = until;
    for (int i = 0; i < 2; ++i) Deliver(i, screens_[i].Advance(now));
  }

 private:
  Lobby::ConnectionId Id(int i) const { return 100 * generation_[i] + i + 1; }
  int Index(Lobby::ConnectionId id) const {
    for (int i = 0; i < 2; ++i) {
      if (online[i] && id == Id(i)) return i;
    }
    return -1;
  }
  ClientSession screens_[2];
  ClientSession join_{Edition::Duelpad};
  int generation_[2] = {0, 0};
};

TEST(ClientSession, DuelpadPlayedOnTwoScreensGivesBothTheSameGame) {
  Wire w(Edition::Duelpad);
  EXPECT_EQ(w.statuses[0], (std::vector<Status>{Status::WaitingForPeer, Status::Playing}));
  EXPECT_EQ(w.statuses[1], (std::vector<Status>{Status::Playing}));
  EXPECT_EQ(w[0].side(), Side::Left);
  EXPECT_EQ(w[1].side(), Side::Right);
  EXPECT_EQ(w[0].room(), w[1].room());
  EXPECT_FALSE(w[0].MayChoose());

  uint64_t t0 = w.now;
  w.Deliver(1, w[1].Open());
  EXPECT_TRUE(w[0].MayChoose());
  w.now = t0 + 1000;
  w.Deliver(0, w[0].Choose(Gesture::Rock));
  EXPECT_FALSE(w[0].MayChoose());
  EXPECT_TRUE(w[0].Choose(Gesture::Paper).send.empty());  // the first choice counts
  w.RunUntil(t0 + 3000);
  w.Deliver(1, w[1].Choose(Gesture::Scissors));
  // Until both were fixed, no frame of the left screen named its choice.
  for (const std::string& frame : w.sent[0]) {
    if (frame.find("reveal") != std::string::npos) break;
    EXPECT_EQ(frame.find("rock"), std::string::npos) << frame;
  }
  w.RunUntil(t0 + 8000);
  std::vector<std::string> expected = {"open 1 right", "step 1", "step 2", "reveal rock/scissors"};
  EXPECT_EQ(w.actions[0], expected);
  EXPECT_EQ(w.actions[1], expected);
  EXPECT_FALSE(w[1].MayChoose());
  EXPECT_FALSE(w[0].GameRunning());

  // A second game where the right player does not choose: no move on both screens, and no fault shown.
  w.Deliver(0, w[0].Open());
  w.Deliver(0, w[0].Choose(Gesture::Paper));
  w.RunUntil(w.now + 13000);
  EXPECT_EQ(w.actions[0].back(), "reveal paper/none");
  EXPECT_EQ(w.actions[1].back(), "reveal paper/none");
  EXPECT_EQ(w.statuses[0].back(), Status::Playing);
}

TEST(ClientSession, DuelpickTakesTurnsOnTwoScreens) {
  Wire w(Edition::Duelpick);
  w.Deliver(0, w[0].Open());
  EXPECT_TRUE(w[0].MayChoose());
  EXPECT_FALSE(w[1].MayChoose());  // the starter picks first
  w.Deliver(0, w[0].Choose(Gesture::Paper));
  EXPECT_TRUE(w[1].MayChoose());
  w.Deliver(1, w[1].Choose(Gesture::Paper));
  std::vector<std::string> expected = {"open 1 left", "reveal paper/paper"};
  EXPECT_EQ(w.actions[0], expected);
  EXPECT_EQ(w.actions[1], expected);
}

TEST(ClientSession, AnOpeningThatDoesNotMatchItsCommitmentIsNoMove) {
  // The referee (or a proxy) changes the right player's choice in the result the left screen gets.
  for (Edition edition : {Edition::Duelpad, Edition::Duelpick}) {
    Wire w(edition);
    w.tamper = [](int i, std::string frame) {
      auto at = frame.find("\"right\":\"rock\"");
      if (i == 0 && at != std::string::npos) frame.replace(at, 14, "\"right\":\"paper\"");
      return frame;
    };
    w.Deliver(1, w[1].Open());
    w.Deliver(1, w[1].Choose(Gesture::Rock));
    w.Deliver(0, w[0].Choose(Gesture::Scissors));
    w.RunUntil(w.now + 8000);
    EXPECT_EQ(w.statuses[0].back(), Status::PeerFault);
    EXPECT_EQ(w.details[0], "right:false-reveal");
    if (edition == Edition::Duelpad) {
      EXPECT_EQ(w.actions[0].back(), "reveal scissors/none");
      EXPECT_EQ(w.actions[1].back(), "reveal scissors/rock");
    } else {
      // duelpick shows no move of a faulted game: the game stays open on the left screen.
      EXPECT_EQ(w.actions[0].back(), "open 1 right");
      EXPECT_TRUE(w[0].GameRunning());
    }
  }
}

TEST(ClientSession, ADroppedScreenReturnsToItsSeatAndCatchesUp) {
  Wire w(Edition::Duelpad);
  uint64_t t0 = w.now;
  w.Deliver(0, w[0].Open());
  w.now = t0 + 500;
  w.Deliver(0, w[0].Choose(Gesture::Rock));
  w.now = t0 + 1000;
  w.Drop(0);
  EXPECT_EQ(w.statuses[0].back(), Status::Reconnecting);
  EXPECT_EQ(w.statuses[1].back(), Status::PeerWaiting);
  EXPECT_FALSE(w[0].MayChoose());
  w.Deliver(1, w[1].Choose(Gesture::Paper));
  w.RunUntil(t0 + 5000);
  w.Reconnect(0);
  EXPECT_EQ(w.statuses[0].back(), Status::Playing);
  EXPECT_EQ(w.statuses[1].back(), Status::PeerBack);
  w.RunUntil(t0 + 9000);
  std::vector<std::string> expected = {"open 1 left", "step 1", "step 2", "reveal rock/paper"};
  EXPECT_EQ(w.actions[0], expected);
  EXPECT_EQ(w.actions[1], expected);
}

TEST(ClientSession, ReportsTheEndOfServerRoomAndSeat) {
  {
    // The server is away for 30 s: reconnecting, then gone.
    Wire w(Edition::Duelpick);
    uint64_t t0 = w.now;
    w.online[1] = false;  // both links die at once
    w.Drop(0);
    w.Deliver(1, w[1].Disconnected(t0, "gone"));
    EXPECT_EQ(w.statuses[0].back(), Status::Reconnecting);
    EXPECT_EQ(w[0].NextDeadline(), t0 + ClientSession::kReturnWindowMs);
    w.Deliver(0, w[0].Advance(t0 + ClientSession::kReturnWindowMs - 1));
    EXPECT_EQ(w.statuses[0].back(), Status::Reconnecting);
    w.Deliver(0, w[0].Advance(t0 + ClientSession::kReturnWindowMs));
    w.Deliver(1, w[1].Advance(t0 + ClientSession::kReturnWindowMs));
    EXPECT_EQ(w.statuses[0].back(), Status::ServerGone);
    EXPECT_EQ(w.statuses[1].back(), Status::ServerGone);
    EXPECT_TRUE(w[0].Connected().send.empty());
  }
  {
    // A server that says it stops takes its rooms with it: gone at once on both screens.
    Wire w(Edition::Duelpad);
    for (int i : {0, 1}) EXPECT_EQ(w[i].Disconnected(w.now, "server-stopping").status, Status::ServerGone);
  }
  {
    // The other player does not return: the room ends.
    Wire w(Edition::Duelpad);
    w.Drop(1);
    w.RunUntil(w.now + kReturnMs);
    EXPECT_EQ(w.statuses[0].back(), Status::RoomEnded);
    EXPECT_EQ(w.details[0], "peer-gone");
  }
  {
    // A link without a seat, and a join to no room.
    ClientSession lonely(Edition::Duelpad);
    auto fx = lonely.Disconnected(5, "refused");
    EXPECT_EQ(fx.status, Status::ServerGone);
    ClientSession joiner(Edition::Duelpad, "aaaaaaaaaaaaaaaaaaaaaaaaaa");
    Lobby lobby;
    auto sent = joiner.Connected().send;
    ASSERT_EQ(sent.size(), 1u);
    auto reply = lobby.Received(1, "127.0.0.1", sent[0], 0);
    auto got = joiner.Received(reply.send.at(0).text);
    EXPECT_EQ(got.status, Status::Refused);
    EXPECT_EQ(got.detail, "no-such-room");
    // A link to the other game's room is refused by the screen itself.
    ClientSession creator(Edition::Duelpick);
    auto created = lobby.Received(2, "127.0.0.1", creator.Connected().send.at(0), 0);
    ClientSession wrong(Edition::Duelpad, creator.Received(created.send.at(0).text).detail);
    auto joined = lobby.Received(3, "127.0.0.1", wrong.Connected().send.at(0), 0);
    EXPECT_EQ(wrong.Received(joined.send.at(0).text).detail, "wrong-edition");
  }
}

TEST(ClientSession, ACreatorMakesItsCodeFirstAndAnotherWhenItIsTaken) {
  Lobby lobby;
  ClientSession creator(Edition::Duelpick);
  std::vector<std::string> codes;
  Lobby::ConnectionId id = 1;
  // Each code the creator makes is taken already on this server, until it has made all it may.
  for (int attempt = 0; attempt < ClientSession::kRoomCodeTries; ++attempt) {
    const std::string code = creator.room();
    ASSERT_TRUE(IsRoomCode(code)) << code;
    EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 0);
    codes.push_back(code);
    lobby.Received(100 + id, "192.0.2.7", ClientSession::CreateFrame(Edition::Duelpad, code), 0);
    const auto sent = creator.Connected().send;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(*ParseMessage(sent[0], nullptr)->Text("room"), code);
    const auto refused = lobby.Received(id, "127.0.0.1", sent[0], 0);
    ASSERT_EQ(refused.close.size(), 1u);
    const auto got = creator.Received(refused.send.at(0).text);
    const auto closed = creator.Disconnected(10, refused.close[0].reason);
    ++id;
    if (attempt + 1 < ClientSession::kRoomCodeTries) {
      // A new code, and a new link for it.
      EXPECT_FALSE(got.status);
      EXPECT_NE(creator.room(), code);
      EXPECT_EQ(closed.status, ClientSession::Status::Connecting);
    } else {
      EXPECT_EQ(got.status, ClientSession::Status::Refused);
      EXPECT_EQ(got.detail, "room-taken");
      EXPECT_FALSE(closed.status);
    }
  }
  // A code that is free makes the room, as it is.
  ClientSession second(Edition::Duelpad);
  const std::string code = second.room();
  const auto created = lobby.Received(id, "127.0.0.1", second.Connected().send.at(0), 0);
  const auto got = second.Received(created.send.at(0).text);
  EXPECT_EQ(got.status, ClientSession::Status::WaitingForPeer);
  EXPECT_EQ(second.room(), code);
}

TEST(ClientSession, LinksCarryTheRoomInTheirFragment) {
  std::string room = "abcdefghijklmnopqrstuvwx23";
  std::string link = ShareLink("http://127.0.0.1:8080/", Edition::Duelpick, room);
  EXPECT_EQ(link, "http://127.0.0.1:8080/duelpick.html#room=abcdefghijklmnopqrstuvwx23");
  EXPECT_EQ(RoomFromLink(link), room);
  EXPECT_EQ(RoomFromLink("http://h/duelpad.html#lang=de&room=" + room), room);
  EXPECT_EQ(RoomFromLink("http://h/duelpad.html?room=" + room), "");
  EXPECT_EQ(RoomFromLink("http://h/duelpad.html#room=" + room + "<script>"), "");
}

}  // namespace
}  // namespace netplay
