/*
 * Drives the lobby referee through the Referee helper, which sends frames from numbered
 * connections, keeps each connection's inbox with arrival times, records closes and moves a
 * virtual clock. Duelpad tests check that steps and the result follow the referee's clock and that
 * faults count as no move. Duelpick tests check that commits take turns and that a faulted game
 * stays open. Other tests check that a dropped seat can be resumed within the return window while
 * leaving on purpose ends the room, and that idle or empty rooms end. They also check that
 * breaches, floods, guessed codes, replayed openings and rooms over the limits are refused.
 */
#include "netplay/lobby.h"

#include <gtest/gtest.h>

#include "netplay/crypto.h"
#include "referee.h"

namespace netplay {
namespace {

using testing::CommitFrame;
using testing::Got;
using testing::Referee;
using testing::RevealFrame;
using testing::Seal;
using testing::Sealed;

// The fields of a result as one line, to compare both screens' copies and expectations at a glance.
std::string ResultLine(const Message& m) {
  // Expects all four text fields in the result. An empty fault prints as nothing, so "faults /"
  // means neither side faulted.
  return *m.Text("left") + "/" + *m.Text("right") + " faults " + *m.Text("left_fault") + "/" +
         *m.Text("right_fault");
}

TEST(Lobby, DuelpadStepsAndResultFollowTheRefereesClock) {
  Referee r;
  auto room = r.Pair(Edition::Duelpad);
  EXPECT_EQ(*r.Last(1, "peer")->message.Text("state"), "present");
  EXPECT_EQ(r.lobby.Rooms(), 1u);
  EXPECT_EQ(r.lobby.Players(), 2u);
  uint64_t t0 = r.now;
  r.Send(2, Message("open"));
  for (auto id : {1, 2}) {
    const Got* opened = r.Last(id, "opened");
    ASSERT_TRUE(opened);
    EXPECT_EQ(*opened->message.Number("game"), 1u);
    EXPECT_EQ(*opened->message.Text("starter"), "right");
  }
  r.Send(1, Message("open"));  // ignored while the game runs, as Enter is
  EXPECT_EQ(r.Count(2, "opened"), 1u);

  r.now = t0 + 1000;
  Sealed left = Seal(room.code, 1, Side::Left, Gesture::Rock);
  r.Send(1, CommitFrame(1, left.hash));
  EXPECT_EQ(*r.Last(2, "committed")->message.Text("hash"), left.hash);
  EXPECT_FALSE(r.Last(1, "reveal-now"));  // not before both are in
  Sealed again = Seal(room.code, 1, Side::Left, Gesture::Paper);
  r.Send(1, CommitFrame(1, again.hash));  // the first choice counts
  EXPECT_EQ(r.Count(2, "committed"), 1u);
  // An opening of the running game before reveal-now is ignored: nothing of it goes anywhere, the
  // connection stays, and it must be sent again when asked.
  size_t other_had = r.inbox[2].size();
  // The left player sends its opening too early on purpose, to show it has no effect.
  r.Send(1, RevealFrame(1, left.gesture, left.nonce));
  EXPECT_EQ(r.inbox[2].size(), other_had);
  EXPECT_FALSE(r.closed.count(1));

  r.now = t0 + 2000;
  Sealed right = Seal(room.code, 1, Side::Right, Gesture::Scissors);
  r.Send(2, CommitFrame(1, right.hash));
  EXPECT_EQ(r.Last(1, "reveal-now")->at, t0 + 2000);
  EXPECT_EQ(r.Last(2, "reveal-now")->at, t0 + 2000);
  r.Send(1, RevealFrame(1, left.gesture, left.nonce));
  r.Send(2, RevealFrame(1, right.gesture, right.nonce));
  EXPECT_FALSE(r.Last(1, "result"));  // both openings in, but never before the blue step

  r.RunUntil(t0 + 10000);
  for (auto id : {1, 2}) {
    EXPECT_EQ(r.Count(id, "step"), 2u);
    // The message third from the end of each inbox must be a step, which places the last step just
    // before the closing messages.
    EXPECT_EQ(r.inbox[id][r.inbox[id].size() - 3].message.type, "step");
    const Got* result = r.Last(id, "result");
    ASSERT_TRUE(result);
    // Both openings were in at t0+2000, yet the result is stamped exactly at the choice deadline
    // counted from the open.
    EXPECT_EQ(result->at, t0 + kChoiceDeadlineMs);
    EXPECT_EQ(ResultLine(result->message), "rock/scissors faults /");
    EXPECT_EQ(*result->message.Text("left_nonce"), left.nonce);
    EXPECT_EQ(*result->message.Text("right_nonce"), right.nonce);
  }
  std::vector<uint64_t> step_times;
  for (const Got& got : r.inbox[1]) {
    if (got.message.type == "step") step_times.push_back(got.at - t0);
  }
  // t0 is the moment of the open, so the two steps fall 2300 and 4600 ms after it, evenly spaced.
  EXPECT_EQ(step_times, (std::vector<uint64_t>{2300, 4600}));
  EXPECT_FALSE(r.lobby.NextDeadline() && *r.lobby.NextDeadline() < r.now + 1000);  // only the idle one left
}

// How one side plays a duelpad game.
enum class Plan { Honest, None, Late, Silent, False };

// Each side follows a plan. Honest commits and reveals. None never commits. Late commits only
// after the choosing time. Silent commits but never reveals. False reveals a different choice.
TEST(Lobby, DuelpadFaultsCountAsNoMove) {
  struct Case {
    Plan left, right;
    const char* expected;
  };
  const Case cases[] = {
      {Plan::Honest, Plan::Honest, "paper/rock faults /"},
      {Plan::None, Plan::Honest, "none/rock faults no-choice/"},
      {Plan::Honest, Plan::Late, "paper/none faults /late"},
      {Plan::Silent, Plan::Honest, "none/rock faults no-reveal/"},
      {Plan::Honest, Plan::False, "paper/none faults /false-reveal"},
      {Plan::None, Plan::None, "none/none faults no-choice/no-choice"},
      {Plan::Silent, Plan::Late, "none/none faults no-reveal/late"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("expected ") + c.expected);
    Referee r;
    auto room = r.Pair(Edition::Duelpad);
    uint64_t t0 = r.now;
    r.Send(1, Message("open"));
    // The left hand seals paper and the right hand seals rock.
    Sealed hands[2] = {Seal(room.code, 1, Side::Left, Gesture::Paper), Seal(room.code, 1, Side::Right, Gesture::Rock)};
    Plan plans[2] = {c.left, c.right};
    bool revealed[2] = {false, false};
    // Reveals at most once per side, and only after that side has received reveal-now. None, Late
    // and Silent sides are marked as done without sending anything.
    auto reveal_when_asked = [&] {
      for (int i = 0; i < 2; ++i) {
        Referee::Id id = i + 1;
        if (revealed[i] || !r.Last(id, "reveal-now")) continue;
        if (plans[i] == Plan::Honest) r.Send(id, RevealFrame(1, hands[i].gesture, hands[i].nonce));
        // A false opening reveals paper with the real nonce. This differs from the seal only for
        // the right hand, which sealed rock, so the cases use False only on the right.
        if (plans[i] == Plan::False) r.Send(id, RevealFrame(1, Gesture::Paper, hands[i].nonce));
        revealed[i] = true;
      }
    };
    r.now = t0 + 1000;
    for (int i = 0; i < 2; ++i) {
      if (plans[i] == Plan::Honest || plans[i] == Plan::Silent || plans[i] == Plan::False) {
        r.Send(i + 1, CommitFrame(1, hands[i].hash));
      }
    }
    reveal_when_asked();
    // By t0+7000 the choosing time is over, so a commit sent now is answered with an error whose
    // reason is late.
    r.RunUntil(t0 + 7000);
    for (int i = 0; i < 2; ++i) {
      if (plans[i] == Plan::Late) {
        r.Send(i + 1, CommitFrame(1, hands[i].hash));
        EXPECT_EQ(*r.Last(i + 1, "error")->message.Text("reason"), "late");
      }
    }
    reveal_when_asked();
    // Running on to t0+12000 lets the reveal window lapse, so a side that committed but stayed
    // silent is marked no-reveal.
    r.RunUntil(t0 + 12000);
    const Got* left_copy = r.Last(1, "result");
    const Got* right_copy = r.Last(2, "result");
    ASSERT_TRUE(left_copy && right_copy);
    EXPECT_EQ(ResultLine(left_copy->message), c.expected);
    // Both players must get exactly the same result text, not just the same fields.
    EXPECT_EQ(Serialize(left_copy->message), Serialize(right_copy->message));
    EXPECT_GE(left_copy->at, t0 + kChoiceDeadlineMs);
    EXPECT_TRUE(r.closed.empty());  // faults are no move, not a breach
  }
}

TEST(Lobby, DuelpickTakesTurnsAndKeepsAFaultedGameOpen) {
  Referee r;
  auto room = r.Pair(Edition::Duelpick);
  r.Send(2, Message("open"));
  EXPECT_EQ(*r.Last(1, "opened")->message.Text("starter"), "right");
  Sealed left = Seal(room.code, 1, Side::Left, Gesture::Rock);
  r.Send(1, CommitFrame(1, left.hash));  // out of turn: ignored
  EXPECT_FALSE(r.Last(2, "committed"));
  Sealed right = Seal(room.code, 1, Side::Right, Gesture::Scissors);
  r.Send(2, CommitFrame(1, right.hash));
  r.Send(1, CommitFrame(1, left.hash));
  // The left screen is told of both commits, its own included.
  EXPECT_EQ(r.Count(1, "committed"), 2u);
  // reveal-now goes out only after both turns are in.
  ASSERT_TRUE(r.Last(2, "reveal-now"));
  // The right player opens something else than it sealed: nothing of the game is revealed.
  r.Send(2, RevealFrame(1, Gesture::Paper, right.nonce));
  r.Send(1, RevealFrame(1, left.gesture, left.nonce));
  const Got* faulted = r.Last(1, "result");
  ASSERT_TRUE(faulted);
  // The right player sealed scissors but opened paper, so it faults with false-reveal and neither
  // move is shown.
  EXPECT_EQ(ResultLine(faulted->message), "none/none faults /false-reveal");
  EXPECT_EQ(*faulted->message.Text("left_nonce"), "");  // the honest opening stays with the referee

  // The same game stays open: the starter picks again, then the other; a missing opening after 3 s.
  uint64_t before = r.now;
  Sealed right2 = Seal(room.code, 1, Side::Right, Gesture::Paper);
  Sealed left2 = Seal(room.code, 1, Side::Left, Gesture::Rock);
  // The left player commits but never reveals, so the right player's opening is the only one that
  // arrives.
  r.Send(2, CommitFrame(1, right2.hash));
  r.Send(1, CommitFrame(1, left2.hash));
  r.Send(2, RevealFrame(1, right2.gesture, right2.nonce));
  // The reveal window starts when the second commit lands, at the same virtual time as before. So
  // the fault is stamped exactly at before + kRevealMs.
  r.RunUntil(before + kRevealMs + 10);
  EXPECT_EQ(ResultLine(r.Last(2, "result")->message), "none/none faults no-reveal/");
  EXPECT_EQ(r.Last(2, "result")->at, before + kRevealMs);

  Sealed right3 = Seal(room.code, 1, Side::Right, Gesture::Paper);
  Sealed left3 = Seal(room.code, 1, Side::Left, Gesture::Scissors);
  r.Send(2, CommitFrame(1, right3.hash));
  r.Send(1, CommitFrame(1, left3.hash));
  r.Send(1, RevealFrame(1, left3.gesture, left3.nonce));
  r.Send(2, RevealFrame(1, right3.gesture, right3.nonce));
  EXPECT_EQ(ResultLine(r.Last(2, "result")->message), "scissors/paper faults /");
  // All three attempts belong to game 1, so only one opened message was ever sent.
  EXPECT_EQ(r.Count(1, "opened"), 1u);
  // The game is over now: the left player may open the next, as its starter.
  r.Send(1, Message("open"));
  // The player who opens becomes the starter, and the game number counts up to 2.
  EXPECT_EQ(*r.Last(2, "opened")->message.Text("starter"), "left");
  EXPECT_EQ(*r.Last(2, "opened")->message.Number("game"), 2u);
  EXPECT_TRUE(r.closed.empty());
}

TEST(Lobby, ADroppedPlayerMayReturnWithin30SecondsAndGetsWhatItMissed) {
  Referee r;
  auto room = r.Pair(Edition::Duelpad);
  uint64_t t0 = r.now;
  r.Send(1, Message("open"));
  r.now = t0 + 1000;
  r.Drop(1);
  EXPECT_EQ(*r.Last(2, "peer")->message.Text("state"), "waiting");
  // Players counts only seated, connected players, so the dropped one no longer counts.
  EXPECT_EQ(r.lobby.Players(), 1u);
  r.RunUntil(t0 + 5000);
  // The old connection 1 must receive nothing after this point. The missed messages go to the
  // connection that resumes.
  size_t seen_before = r.inbox[1].size();

  // A stranger's token does not return; the right one does, on a new connection.
  r.Send(3, Message("resume").Add("room", room.code).Add("token", RandomHex(16)));
  EXPECT_EQ(r.closed.at(3).reason, "bad-token");
  r.Send(4, Message("resume").Add("room", room.code).Add("token", room.left_token));
  const auto& got = r.inbox[4];
  // The new connection gets resumed first, then the two steps sent while it was away, in order.
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[0].message.type, "resumed");
  EXPECT_EQ(*got[0].message.Text("side"), "left");
  EXPECT_EQ(*got[0].message.Text("state"), "present");
  EXPECT_EQ(got[1].message.type, "step");  // the steps of the game that went on meanwhile
  EXPECT_EQ(got[2].message.type, "step");
  EXPECT_EQ(r.inbox[1].size(), seen_before);
  EXPECT_EQ(*r.Last(2, "peer")->message.Text("state"), "back");
  EXPECT_EQ(r.lobby.Players(), 2u);
  r.RunUntil(t0 + 8000);
  // Neither side committed in game 1, so both are marked no-choice.
  EXPECT_EQ(ResultLine(r.Last(4, "result")->message), "none/none faults no-choice/no-choice");

  // Gone for 30 s: the room ends for the one who stayed.
  r.Drop(2);
  uint64_t dropped = r.now;
  // The room must still exist one millisecond before the return window ends, and end exactly at
  // its end.
  r.RunUntil(dropped + kReturnMs - 1);
  EXPECT_FALSE(r.Last(4, "room-ended"));
  r.RunUntil(dropped + kReturnMs);
  EXPECT_EQ(*r.Last(4, "room-ended")->message.Text("reason"), "peer-gone");
  EXPECT_EQ(r.Last(4, "room-ended")->at, dropped + kReturnMs);
  // Ending the room closes the one who stayed and leaves no rooms, players or deadlines behind.
  EXPECT_TRUE(r.closed.count(4));
  EXPECT_EQ(r.lobby.Rooms(), 0u);
  EXPECT_EQ(r.lobby.Players(), 0u);
  EXPECT_FALSE(r.lobby.NextDeadline());
  r.Send(5, Message("resume").Add("room", room.code).Add("token", room.right_token));
  // A valid token is useless once its room has ended.
  EXPECT_EQ(r.closed.at(5).reason, "no-such-room");
}

TEST(Lobby, APlayerWhoLeavesEndsTheRoomAtOnceWhileADropKeepsTheSeat) {
  struct Case {
    const char* what;
    bool left;       // closed on purpose, else dropped
    bool mid_game;   // during a running game, else between games
    bool joined;     // the other seat was taken
  };
  const Case cases[] = {
      {"left mid-game", true, true, true},
      {"left between games", true, false, true},
      {"left before anyone joined", true, false, false},
      {"dropped mid-game", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Referee r;
    std::string code;
    if (c.joined) {
      code = r.Pair(Edition::Duelpad).code;
    } else {
      r.Send(1, Message("create").Add("edition", "duelpad"));
      code = *r.Last(1, "created")->message.Text("room");
    }
    if (c.mid_game) r.Send(2, Message("open"));
    // Left means leaving on purpose. Disconnected is a drop, which keeps the seat for a return.
    r.Apply(c.left ? r.lobby.Left(1, r.now) : r.lobby.Disconnected(1, r.now));
    if (c.left) {
      if (c.joined) {
        ASSERT_TRUE(r.Last(2, "room-ended"));
        EXPECT_EQ(*r.Last(2, "room-ended")->message.Text("reason"), "peer-left");
        EXPECT_EQ(r.Last(2, "room-ended")->at, r.now);
        // The remaining player's connection is closed with code 1000.
        EXPECT_EQ(r.closed.at(2).code, 1000);
      }
      EXPECT_EQ(r.lobby.Rooms(), 0u);
      EXPECT_EQ(r.lobby.Players(), 0u);
      // With the room gone, the lobby keeps no deadline at all.
      EXPECT_FALSE(r.lobby.NextDeadline());
      // Nobody may take the seat again.
      r.Send(3, Message("join").Add("room", code));
      EXPECT_EQ(r.closed.at(3).reason, "no-such-room");
    } else {
      EXPECT_EQ(*r.Last(2, "peer")->message.Text("state"), "waiting");
      EXPECT_FALSE(r.Last(2, "room-ended"));
      EXPECT_EQ(r.lobby.Rooms(), 1u);
    }
  }
  // An id the lobby never saw, or one already gone, is ignored.
  Referee r;
  // Leaving with id 42, which the lobby never saw, produces no frames.
  EXPECT_TRUE(r.lobby.Left(42, r.now).send.empty());
}

TEST(Lobby, ARoomEndsWhenBothAreGoneOrAfterFiveIdleMinutes) {
  Referee r;
  r.Pair(Edition::Duelpad);
  r.Drop(1);
  r.Drop(2);
  // When both players drop, the room ends at once, without waiting for the return window.
  EXPECT_EQ(r.lobby.Rooms(), 0u);

  r.Pair(Edition::Duelpick, 3, 4);
  uint64_t t0 = r.now;
  r.now = t0 + 100000;
  r.Send(3, Message("open"));  // a message keeps the room alive
  // At t0+kIdleMs+1000 the room would already have ended had idle time been counted from pairing.
  // The open at t0+100000 moved the end to t0+100000+kIdleMs.
  r.RunUntil(t0 + kIdleMs + 1000);
  EXPECT_FALSE(r.Last(3, "room-ended"));
  r.RunUntil(t0 + 100000 + kIdleMs);
  for (auto id : {3, 4}) {
    // Both players are told why the room ended and are closed.
    EXPECT_EQ(*r.Last(id, "room-ended")->message.Text("reason"), "idle");
    EXPECT_TRUE(r.closed.count(id));
  }
  EXPECT_EQ(r.lobby.Rooms(), 0u);
}

TEST(Lobby, RefusesBreachesAndTheOtherPlayersGameGoesOn) {
  struct Case {
    const char* what;
    Referee::Id from;  // 1: the seated left player; 3: a newcomer
    std::string frame;
    uint16_t code;
    const char* reason;
  };
  std::string code_of_room;  // filled per case below
  // Each case sends one bad frame. from says whether it comes from the seated left player (1) or a
  // newcomer (3). ROOM in a frame is replaced with the real code.
  const Case cases[] = {
      {"third player", 3, "join ROOM", kClosePolicy, "room-full"},
      {"unknown code", 3, R"({"type":"join","room":"aaaaaaaaaaaaaaaaaaaaaaaaaa"})", kClosePolicy, "no-such-room"},
      {"bad token", 3, R"({"type":"resume","room":"ROOM","token":"00000000000000000000000000000000"})", kClosePolicy,
       "bad-token"},
      {"play before a seat", 3, R"({"type":"open"})", kClosePolicy, "not-in-room"},
      {"the referee's message", 3, R"({"type":"peer","state":"back"})", kClosePolicy, "unexpected"},
      {"oversized", 1, std::string(kMaxMessageBytes + 1, ' '), kCloseTooBig, "too-big"},
      {"malformed", 1, R"({"type":"open")", kClosePolicy, "bad-json"},
      {"unknown field", 1, R"({"type":"open","cheat":"1"})", kClosePolicy, "unknown-field"},
      {"create again", 1, R"({"type":"create","edition":"duelpad"})", kClosePolicy, "already-in-room"},
      {"reveal not asked for", 1,
       R"({"type":"reveal","game":1,"choice":"rock","nonce":"00000000000000000000000000000000"})", kClosePolicy,
       "bad-reveal"},
      {"commit for a game to come", 1, R"({"type":"commit","game":5,"hash":")" + std::string(64, '0') + R"("})",
       kClosePolicy, "bad-game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Referee r;
    auto room = r.Pair(Edition::Duelpad);
    std::string frame = c.frame;
    // "join ROOM" stands for a whole join frame for the paired room, built with Serialize.
    if (frame == "join ROOM") frame = Serialize(Message("join").Add("room", room.code));
    // Replaces the four characters of ROOM with the room code in any other frame that contains it.
    if (auto at = frame.find("ROOM"); at != std::string::npos) frame.replace(at, 4, room.code);
    r.Send(c.from, frame);
    ASSERT_TRUE(r.closed.count(c.from));
    EXPECT_EQ(r.closed.at(c.from).code, c.code);
    EXPECT_EQ(r.closed.at(c.from).reason, c.reason);
    // Besides the close, the offender also receives an error message carrying the same reason.
    EXPECT_EQ(*r.Last(c.from, "error")->message.Text("reason"), c.reason);
    // Only the offender is closed, and the room itself survives.
    EXPECT_EQ(r.closed.size(), 1u);
    EXPECT_EQ(r.lobby.Rooms(), 1u);
    if (c.from == 1) {
      // Thrown out counts as dropped: the other is told, and the seat may be resumed.
      EXPECT_EQ(*r.Last(2, "peer")->message.Text("state"), "waiting");
      r.Send(9, Message("resume").Add("room", room.code).Add("token", room.left_token));
      EXPECT_TRUE(r.Last(9, "resumed"));
    }
    // The honest players play on.
    Referee::Id left = c.from == 1 ? 9 : 1;
    r.Send(2, Message("open"));
    EXPECT_TRUE(r.Last(left, "opened"));
  }
}

TEST(Lobby, GuessedCodesFindNoRoom) {
  Referee r;
  r.Pair(Edition::Duelpad);
  for (Referee::Id id = 10; id < 510; ++id) {
    // RandomHex(13) gives 26 hex characters, and each is mapped to a lowercase letter by its char
    // value mod 26. For example, '0' is 48, and 48 mod 26 = 22 gives 'w'.
    std::string guess = RandomHex(13).substr(0, 26);
    for (char& ch : guess) ch = static_cast<char>('a' + (ch % 26));
    // All 500 guesses come from one address and are refused one by one.
    r.Send(id, Message("join").Add("room", guess), "198.51.100.7");
    EXPECT_EQ(r.closed.at(id).reason, "no-such-room");
  }
  // No guess took a seat, so only the two paired players remain.
  EXPECT_EQ(r.lobby.Players(), 2u);
}

TEST(Lobby, ReplayedAndForgedOpeningsAreFalse) {
  // Game 1 is played honestly, so both of its openings are known to both players afterwards.
  enum class Attack { OwnOldOpening, OthersOpening, OtherSidesText, WrongNonce };
  for (Attack attack : {Attack::OwnOldOpening, Attack::OthersOpening, Attack::OtherSidesText, Attack::WrongNonce}) {
    SCOPED_TRACE(static_cast<int>(attack));
    Referee r;
    auto room = r.Pair(Edition::Duelpad);
    r.Send(1, Message("open"));
    Sealed left1 = Seal(room.code, 1, Side::Left, Gesture::Rock);
    Sealed right1 = Seal(room.code, 1, Side::Right, Gesture::Paper);
    r.Send(1, CommitFrame(1, left1.hash));
    r.Send(2, CommitFrame(1, right1.hash));
    r.Send(1, RevealFrame(1, left1.gesture, left1.nonce));
    r.Send(2, RevealFrame(1, right1.gesture, right1.nonce));
    r.RunUntil(r.now + kChoiceDeadlineMs);
    ASSERT_EQ(ResultLine(r.Last(2, "result")->message), "rock/paper faults /");

    r.Send(1, Message("open"));
    Sealed left2 = Seal(room.code, 2, Side::Left, Gesture::Scissors);
    r.Send(1, CommitFrame(2, left2.hash));
    // The right player (the attacker) seals and opens something that is not its own fresh commitment.
    std::string hash;
    Gesture gesture = Gesture::Rock;
    std::string nonce;
    switch (attack) {
      // The right player reuses its own sealed game-1 commitment and opening.
      case Attack::OwnOldOpening: hash = right1.hash, gesture = right1.gesture, nonce = right1.nonce; break;
      // The right player copies the left player's game-2 hash and opens it with the left player's
      // game-1 move and nonce.
      case Attack::OthersOpening: hash = left2.hash, gesture = left1.gesture, nonce = left1.nonce; break;
      case Attack::OtherSidesText: {
        // The right player seals the text written for the left side of game 2.
        Sealed as_left = Seal(room.code, 2, Side::Left, Gesture::Rock);
        hash = as_left.hash, gesture = as_left.gesture, nonce = as_left.nonce;
        break;
      }
      case Attack::WrongNonce: {
        Sealed own = Seal(room.code, 2, Side::Right, Gesture::Rock);
        // The right player seals its own game-2 text but opens it with a different, fresh nonce.
        hash = own.hash, gesture = own.gesture, nonce = NewNonce();
        break;
      }
    }
    r.Send(2, CommitFrame(2, hash));
    r.Send(1, RevealFrame(2, left2.gesture, left2.nonce));
    r.Send(2, RevealFrame(2, gesture, nonce));
    r.RunUntil(r.now + kChoiceDeadlineMs);
    // Every attack ends with the right player faulted false-reveal, while the left player's
    // scissors stands.
    EXPECT_EQ(ResultLine(r.Last(1, "result")->message), "scissors/none faults /false-reveal");
  }
}

TEST(Lobby, FloodingConnectionsAreThrownOut) {
  Referee r;
  r.Pair(Edition::Duelpad);
  r.Send(2, Message("open"));
  // Burst 40 (two already spent on create and open above for their connections), then 20 a second.
  for (int i = 0; i < 39; ++i) r.Send(1, Message("open"));
  EXPECT_FALSE(r.closed.count(1));
  // This message goes past the burst, so connection 1 is closed with reason flood. As with any
  // throw-out, its peer is told waiting.
  r.Send(1, Message("open"));
  EXPECT_EQ(r.closed.at(1).reason, "flood");
  EXPECT_EQ(*r.Last(2, "peer")->message.Text("state"), "waiting");
  // A steady 20 a second is fine for as long as it lasts.
  for (int i = 0; i < 400; ++i) {
    r.now += 50;
    r.Send(2, Message("open"));
  }
  EXPECT_FALSE(r.closed.count(2));
}

TEST(Lobby, LimitsRoomsPerAddressAndInAll) {
  // At most 12 rooms in all, and at most 10 creates per address per minute.
  Referee r(Lobby::Limits{.max_rooms = 12, .rooms_per_address_per_minute = 10});
  auto create = [&](Referee::Id id, const char* address) {
    r.Send(id, Message("create").Add("edition", "duelpad"), address);
    return r.closed.count(id) ? r.closed.at(id).reason : std::string("created");
  };
  for (Referee::Id id = 1; id <= 10; ++id) EXPECT_EQ(create(id, "203.0.113.5"), "created");
  // The eleventh create from the same address within the minute is refused, while another address
  // may still create.
  EXPECT_EQ(create(11, "203.0.113.5"), "too-many-rooms");
  EXPECT_EQ(create(12, "203.0.113.6"), "created");
  r.now += 60000;
  // After 60 s the first address may create again, which brings the total to 10 + 1 + 1 = 12, the
  // cap.
  EXPECT_EQ(create(13, "203.0.113.5"), "created");
  EXPECT_EQ(r.lobby.Rooms(), 12u);
  EXPECT_EQ(create(14, "203.0.113.7"), "server-full");
  // Dropping the lone creator of room 13 empties that room, which ends it and frees a place for
  // the next create.
  r.Drop(13);
  EXPECT_EQ(create(15, "203.0.113.7"), "created");
}

TEST(Lobby, NextDeadlineIsTheEarliestOfManyRooms) {
  Referee r(Lobby::Limits{.max_rooms = 1000, .rooms_per_address_per_minute = 1000});
  // Pairs 200 rooms, 7 ms apart, with ids 1 and 2, 3 and 4, and so on up to 399 and 400.
  for (Referee::Id id = 1; id <= 400; id += 2) {
    r.Pair(Edition::Duelpad, id, id + 1);
    r.now += 7;
  }
  // Connection 201 is the first player of the 101st pair.
  r.Send(201, Message("open"));  // one room in the middle opens a game
  uint64_t opened = r.now;
  // The earliest deadline is that room's first step, because every idle end lies much later.
  EXPECT_EQ(r.lobby.NextDeadline(), opened + kStepMs);
  r.RunUntil(opened + kStepMs);
  EXPECT_EQ(r.lobby.NextDeadline(), opened + 2 * kStepMs);
  r.RunUntil(opened + kChoiceDeadlineMs);
  EXPECT_TRUE(r.Last(202, "result"));
  // Once the result is out, the earliest deadline left is the first room's idle end. The
  // expectation places the first pairing at time 1000.
  EXPECT_EQ(r.lobby.NextDeadline(), 1000 + kIdleMs);  // the first room's idle end
}

}  // namespace
}  // namespace netplay
