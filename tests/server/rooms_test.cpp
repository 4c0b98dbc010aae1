// Two players over the server: whole games of both editions, and what a hostile client tries while an
// honest game goes on: reading a choice early, changing one late, joining a full room, guessing codes,
// frames that break the protocol, more connections and rooms than one address may have; a dropped player's
// return, and the server's end told to both.
#include <poll.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "netplay/protocol.h"
#include "server_support.h"

namespace servertest {
namespace {

using netplay::Gesture;
using netplay::Message;
using netplay::Side;

// Two players in one room: the creator left, the joiner right.
struct Room {
  WsClient left, right;
  std::string code, left_token, right_token;

  Room(uint16_t port, const std::string& edition) : left(port), right(port) {
    left.Send(Message("create").Add("edition", edition));
    const auto created = left.ReadMessage();
    if (!created || created->type != "created") {
      ADD_FAILURE() << "no room created";
      return;
    }
    code = TextOf(*created, "room");
    left_token = TextOf(*created, "token");
    EXPECT_EQ(TextOf(*created, "side"), "left");
    EXPECT_TRUE(netplay::IsRoomCode(code)) << code;
    right.Send(Message("join").Add("room", code));
    const auto joined = right.ReadMessage();
    if (!joined || joined->type != "joined") {
      ADD_FAILURE() << "could not join";
      return;
    }
    right_token = TextOf(*joined, "token");
    EXPECT_EQ(TextOf(*joined, "side"), "right");
    EXPECT_EQ(TextOf(*joined, "edition"), edition);
    const auto present = left.ReadMessage();
    EXPECT_TRUE(present && present->type == "peer" && TextOf(*present, "state") == "present");
  }

  // `opener` asks for a game; both screens are told it is open.
  void Open(WsClient& opener, uint64_t game, const std::string& starter) {
    opener.Send(Message("open"));
    for (WsClient* player : {&left, &right}) {
      const auto opened = player->ReadUntil("opened");
      ASSERT_TRUE(opened);
      EXPECT_EQ(*opened->Number("game"), game);
      EXPECT_EQ(TextOf(*opened, "starter"), starter);
    }
  }

  // Both screens get the same result; returned once.
  std::optional<Message> Result() {
    const auto left_result = left.ReadUntil("result");
    const auto right_result = right.ReadUntil("result");
    if (!left_result || !right_result) return std::nullopt;
    EXPECT_EQ(netplay::Serialize(*left_result), netplay::Serialize(*right_result));
    return left_result;
  }
};

size_t CountType(const std::vector<std::string>& frames, const std::string& type, const std::string& side = "") {
  return std::count_if(frames.begin(), frames.end(), [&](const std::string& frame) {
    std::string reason;
    const auto message = netplay::ParseMessage(frame, &reason);
    return message && message->type == type && (side.empty() || TextOf(*message, "side") == side);
  });
}

TEST(ServerRooms, DuelpadGameKeepsEachChoiceHiddenUntilBothAreFixed) {
  RunningServer server;
  Room room(server.port(), "duelpad");
  room.Open(room.left, 1, "left");
  const Opening rock = MakeOpening(room.code, 1, Side::Left, Gesture::Rock);
  room.left.Send(CommitMessage(1, rock));
  // The left player tries to change its mind: the second commitment is ignored, the first counts.
  room.left.Send(CommitMessage(1, MakeOpening(room.code, 1, Side::Left, Gesture::Paper)));
  const auto left_committed = room.right.ReadUntil("committed");
  ASSERT_TRUE(left_committed);
  EXPECT_EQ(TextOf(*left_committed, "side"), "left");
  EXPECT_EQ(TextOf(*left_committed, "hash"), rock.hash);
  // The right player tries to see the left's opening before committing: an opening of its own that
  // nobody asked for yet brings nothing.
  const Opening scissors = MakeOpening(room.code, 1, Side::Right, Gesture::Scissors);
  room.right.Send(RevealMessage(1, scissors));
  EXPECT_EQ(room.right.Read(300ms), std::nullopt);
  room.right.Send(CommitMessage(1, scissors));
  ASSERT_TRUE(room.right.ReadUntil("reveal-now"));
  ASSERT_TRUE(room.left.ReadUntil("reveal-now"));
  // Nothing the right player got before it was asked to open carries the left's choice or nonce.
  std::vector<std::string> before_reveal = room.right.skipped();
  before_reveal.push_back(netplay::Serialize(*left_committed));
  for (const std::string& frame : before_reveal) {
    EXPECT_EQ(frame.find(rock.nonce), std::string::npos) << frame;
    EXPECT_EQ(frame.find("rock"), std::string::npos) << frame;
    EXPECT_EQ(frame.find("result"), std::string::npos) << frame;
  }
  room.left.Send(RevealMessage(1, rock));
  room.right.Send(RevealMessage(1, scissors));
  const auto result = room.Result();
  ASSERT_TRUE(result);
  EXPECT_EQ(TextOf(*result, "left"), "rock");
  EXPECT_EQ(TextOf(*result, "right"), "scissors");
  EXPECT_EQ(TextOf(*result, "left_nonce"), rock.nonce);
  EXPECT_EQ(TextOf(*result, "right_nonce"), scissors.nonce);
  EXPECT_EQ(TextOf(*result, "left_fault"), "");
  EXPECT_EQ(TextOf(*result, "right_fault"), "");
  // Both screens counted the countdown's two steps before the result, and one commitment of each side.
  for (WsClient* player : {&room.left, &room.right}) {
    EXPECT_EQ(CountType(player->skipped(), "step"), 2u);
    EXPECT_EQ(CountType(player->skipped(), "committed", "left") + (player == &room.right ? 1u : 0u), 1u);
  }
}

TEST(ServerRooms, DuelpickFalseOpeningCountsAsNoMoveAndTheGameGoesOn) {
  RunningServer server;
  Room room(server.port(), "duelpick");
  room.Open(room.right, 1, "right");
  // A pick out of turn (the starter picks first) is ignored.
  const Opening paper = MakeOpening(room.code, 1, Side::Left, Gesture::Paper);
  room.left.Send(CommitMessage(1, paper));
  const Opening rock = MakeOpening(room.code, 1, Side::Right, Gesture::Rock);
  room.right.Send(CommitMessage(1, rock));
  const auto first = room.left.ReadUntil("committed");
  ASSERT_TRUE(first);
  EXPECT_EQ(TextOf(*first, "side"), "right");
  room.left.Send(CommitMessage(1, paper));
  ASSERT_TRUE(room.left.ReadUntil("reveal-now"));
  ASSERT_TRUE(room.right.ReadUntil("reveal-now"));
  // Seeing nothing yet, the left player still tries to change its pick: scissors with paper's nonce.
  room.left.Send(RevealMessage(1, Opening{Gesture::Scissors, paper.nonce, paper.hash}));
  room.right.Send(RevealMessage(1, rock));
  const auto faulted = room.Result();
  ASSERT_TRUE(faulted);
  EXPECT_EQ(TextOf(*faulted, "left_fault"), "false-reveal");
  EXPECT_EQ(TextOf(*faulted, "right_fault"), "");
  // duelpick reveals nothing of a faulted game; the same game stays open for new picks.
  EXPECT_EQ(TextOf(*faulted, "left"), "none");
  EXPECT_EQ(TextOf(*faulted, "right"), "none");
  EXPECT_EQ(TextOf(*faulted, "right_nonce"), "");
  const Opening second_right = MakeOpening(room.code, 1, Side::Right, Gesture::Paper);
  const Opening second_left = MakeOpening(room.code, 1, Side::Left, Gesture::Scissors);
  room.right.Send(CommitMessage(1, second_right));
  ASSERT_TRUE(room.left.ReadUntil("committed"));
  room.left.Send(CommitMessage(1, second_left));
  ASSERT_TRUE(room.left.ReadUntil("reveal-now"));
  ASSERT_TRUE(room.right.ReadUntil("reveal-now"));
  room.left.Send(RevealMessage(1, second_left));
  room.right.Send(RevealMessage(1, second_right));
  const auto result = room.Result();
  ASSERT_TRUE(result);
  EXPECT_EQ(*result->Number("game"), 1u);
  EXPECT_EQ(TextOf(*result, "left"), "scissors");
  EXPECT_EQ(TextOf(*result, "right"), "paper");
  EXPECT_EQ(TextOf(*result, "left_fault"), "");
}

TEST(ServerRooms, BrokenFramesAndIntrudersAreRefusedWithTheirReasonWhileTheGameGoesOn) {
  RunningServer server;
  Room room(server.port(), "duelpick");
  struct Case {
    std::string name;
    std::string frame;
    bool binary;
    std::string reason;  // empty: closed without an answer
    uint16_t code;       // 0: closed, the code not checked
  };
  const std::string room_code = room.code;
  const Case cases[] = {
      {"oversized", R"({"type":"join","room":")" + std::string(2000, 'a') + "\"}", false, "too-big", 1009},
      // Refused from its header; the server drops the connection with the rest of the frame unread, so a
      // reset may overtake the close frame (1009).
      {"far beyond the size", std::string(70000, ' '), false, "", 0},
      {"binary", std::string("\x01\x02\x03", 3), true, "binary", 1008},
      {"malformed", R"({"type":"join","room":)", false, "bad-json", 1008},
      {"not an object", R"(["join"])", false, "bad-json", 1008},
      {"unknown type", R"({"type":"peek","room":")" + room_code + "\"}", false, "unknown-type", 1008},
      {"unknown field", R"({"type":"join","room":")" + room_code + R"(","choice":"rock"})", false, "unknown-field", 1008},
      {"a play before any room", R"({"type":"open"})", false, "not-in-room", 1008},
      {"a referee's message", R"({"type":"reveal-now","game":1})", false, "unexpected", 1008},
      {"a third player", R"({"type":"join","room":")" + room_code + "\"}", false, "room-full", 1008},
      {"a forged token", R"({"type":"resume","room":")" + room_code + R"(","token":")" + std::string(32, '0') + "\"}",
       false, "bad-token", 1008},
      {"a guessed code", R"({"type":"join","room":")" + std::string(26, 'a') + "\"}", false, "no-such-room", 1008},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WsClient intruder(server.port());
    ASSERT_FALSE(intruder.refused());
    c.binary ? intruder.SendBinary(c.frame) : intruder.Send(c.frame);
    if (!c.reason.empty()) {
      const auto error = intruder.ReadMessage();
      ASSERT_TRUE(error);
      EXPECT_EQ(error->type, "error");
      EXPECT_EQ(TextOf(*error, "reason"), c.reason);
    }
    ASSERT_TRUE(intruder.WaitClosed());
    if (c.code != 0) {
      EXPECT_EQ(intruder.close_code(), c.code);
    }
    if (!c.reason.empty()) {
      EXPECT_EQ(intruder.close_reason(), c.reason);
    }
  }
  // A player in the room who floods is dropped, with its reason, like any broken connection.
  {
    WsClient flooder(server.port());
    flooder.Send(Message("create").Add("edition", "duelpad"));
    ASSERT_TRUE(flooder.ReadUntil("created"));
    for (int i = 0; i < 100 && !flooder.closed(); ++i) flooder.Send(Message("open"));
    const auto error = flooder.ReadUntil("error");
    ASSERT_TRUE(error);
    EXPECT_EQ(TextOf(*error, "reason"), "flood");
    ASSERT_TRUE(flooder.WaitClosed());
    EXPECT_EQ(flooder.close_code(), 1008);
  }
  // The honest players saw none of it and play on.
  room.Open(room.left, 1, "left");
  EXPECT_TRUE(room.left.skipped().empty());
  EXPECT_TRUE(room.right.skipped().empty());
  const Opening left = MakeOpening(room.code, 1, Side::Left, Gesture::Rock);
  const Opening right = MakeOpening(room.code, 1, Side::Right, Gesture::Paper);
  room.left.Send(CommitMessage(1, left));
  ASSERT_TRUE(room.right.ReadUntil("committed"));
  room.right.Send(CommitMessage(1, right));
  ASSERT_TRUE(room.left.ReadUntil("reveal-now"));
  ASSERT_TRUE(room.right.ReadUntil("reveal-now"));
  room.left.Send(RevealMessage(1, left));
  room.right.Send(RevealMessage(1, right));
  const auto result = room.Result();
  ASSERT_TRUE(result);
  EXPECT_EQ(TextOf(*result, "left"), "rock");
  EXPECT_EQ(TextOf(*result, "right"), "paper");
  const std::string stats = server.StatsJson();
  for (const char* reason : {"\"room-full\":1", "\"flood\":1", "\"bad-json\":2", "\"too-big\":1"})
    EXPECT_NE(stats.find(reason), std::string::npos) << reason << " in " << stats;
}

TEST(ServerRooms, GuessedCodesFindNoRoomAndOneAddressIsHeldToItsLimits) {
  auto options = RunningServer::Defaults();
  options.max_per_address = 4;
  options.rooms_per_minute = 2;
  RunningServer server(options);
  std::mt19937_64 random(std::random_device{}());
  const std::string letters = "abcdefghijklmnopqrstuvwxyz234567";
  int found = 0;
  for (int guess = 0; guess < 1000; ++guess) {
    std::string code;
    for (size_t i = 0; i < netplay::kRoomLength; ++i) code += letters[random() % letters.size()];
    WsClient guesser(server.port());
    ASSERT_FALSE(guesser.refused()) << "guess " << guess;
    guesser.Send(Message("join").Add("room", code));
    const auto answer = guesser.ReadMessage();
    ASSERT_TRUE(answer);
    if (TextOf(*answer, "reason") != "no-such-room") ++found;
    ASSERT_TRUE(guesser.WaitClosed());
  }
  EXPECT_EQ(found, 0);
  // Four connections from one address at once, no more.
  std::vector<std::unique_ptr<WsClient>> held;
  for (int i = 0; i < 4; ++i) {
    held.push_back(std::make_unique<WsClient>(server.port()));
    ASSERT_FALSE(held.back()->refused()) << i;
  }
  WsClient fifth(server.port());
  EXPECT_TRUE(fifth.refused());
  EXPECT_EQ(fifth.status(), 503u);
  EXPECT_EQ(fifth.body(), "too-many-connections\n");
  // Two rooms from one address a minute, no more.
  for (int i = 0; i < 3; ++i) held[i]->Send(Message("create").Add("edition", "duelpad"));
  EXPECT_TRUE(held[0]->ReadUntil("created"));
  EXPECT_TRUE(held[1]->ReadUntil("created"));
  const auto third = held[2]->ReadMessage();
  ASSERT_TRUE(third);
  EXPECT_EQ(TextOf(*third, "reason"), "too-many-rooms");
  const std::string stats = server.StatsJson();
  EXPECT_NE(stats.find("\"no-such-room\":1000"), std::string::npos) << stats;
  EXPECT_NE(stats.find("\"too-many-connections\":1"), std::string::npos) << stats;
}

TEST(ServerRooms, ADroppedPlayerReturnsToItsSeat) {
  RunningServer server;
  Room room(server.port(), "duelpad");
  room.right.Drop();
  const auto waiting = room.left.ReadUntil("peer");
  ASSERT_TRUE(waiting);
  EXPECT_EQ(TextOf(*waiting, "state"), "waiting");
  WsClient back(server.port());
  back.Send(Message("resume").Add("room", room.code).Add("token", room.right_token));
  const auto resumed = back.ReadMessage();
  ASSERT_TRUE(resumed);
  EXPECT_EQ(resumed->type, "resumed");
  EXPECT_EQ(TextOf(*resumed, "side"), "right");
  EXPECT_EQ(TextOf(*resumed, "state"), "present");
  const auto returned = room.left.ReadUntil("peer");
  ASSERT_TRUE(returned);
  EXPECT_EQ(TextOf(*returned, "state"), "back");
  // The seat plays on: the returned player opens a game for both.
  back.Send(Message("open"));
  for (WsClient* player : {&room.left, &back}) {
    const auto opened = player->ReadUntil("opened");
    ASSERT_TRUE(opened);
    EXPECT_EQ(TextOf(*opened, "starter"), "right");
  }
}

TEST(ServerRooms, APlayerWhoLeavesEndsTheRoomForTheOtherAtOnce) {
  // Only code 1000 with the reason "left" is a leave; any other close keeps the seat for a return.
  struct Case {
    uint16_t code;
    const char* reason;
    bool leaves;
  };
  for (const Case& c : {Case{1000, "left", true}, Case{1000, "", false}, Case{1001, "left", false}}) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.reason);
    RunningServer server;
    Room room(server.port(), "duelpick");
    room.left.Send(Message("open"));
    ASSERT_TRUE(room.right.ReadUntil("opened"));
    room.left.Close(c.code, c.reason);
    const auto told = room.right.ReadUntil(c.leaves ? "room-ended" : "peer");
    ASSERT_TRUE(told);
    EXPECT_EQ(TextOf(*told, c.leaves ? "reason" : "state"), c.leaves ? "peer-left" : "waiting");
    if (c.leaves) {
      EXPECT_TRUE(room.right.WaitClosed());
      WsClient again(server.port());
      again.Send(Message("resume").Add("room", room.code).Add("token", room.left_token));
      const auto refused = again.ReadMessage();
      ASSERT_TRUE(refused);
      EXPECT_EQ(TextOf(*refused, "reason"), "no-such-room");
    }
  }
}

TEST(ServerRooms, AStoppingServerTellsBothPlayers) {
  RunningServer server;
  Room room(server.port(), "duelpick");
  server.RequestStop();
  for (WsClient* player : {&room.left, &room.right}) {
    ASSERT_TRUE(player->WaitClosed(1s));
    EXPECT_EQ(player->close_code(), 1001);
    EXPECT_EQ(player->close_reason(), "server-stopping");
  }
  server.Stop();
  const std::string stats = server.StatsJson();
  EXPECT_NE(stats.find("\"rooms_created\":1,"), std::string::npos) << stats;
  const auto log = server.Log();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return line.rfind("room created by 127.0.0.1", 0) == 0;
  }));
}

}  // namespace
}  // namespace servertest

namespace servertest {
namespace {

TEST(ServerRooms, SilentConnectionsAreDroppedAndListeningOnesKeptByPings) {
  auto options = RunningServer::Defaults();
  options.handshake_timeout = 300ms;
  options.idle_timeout = 400ms;
  RunningServer server(options);
  // A connection that never sends its request is closed after the handshake timeout.
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket silent(io);
  silent.connect({boost::asio::ip::make_address("127.0.0.1"), server.port()});
  WsClient listening(server.port()), deaf(server.port());
  // The listening client answers the server's pings while it reads; the deaf one reads nothing for a while
  // and so answers none.
  EXPECT_EQ(listening.Read(1500ms), std::nullopt);
  EXPECT_FALSE(listening.closed());
  EXPECT_TRUE(deaf.WaitClosed(100ms));
  pollfd readable{silent.native_handle(), POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 3000), 1) << "the silent connection is still open";
  char byte;
  boost::system::error_code ec;
  silent.read_some(boost::asio::buffer(&byte, 1), ec);
  EXPECT_EQ(ec, boost::asio::error::eof);
}

}  // namespace
}  // namespace servertest
