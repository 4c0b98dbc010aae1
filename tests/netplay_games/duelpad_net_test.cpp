// The keyboard edition across two screens: whole games through an in-process referee, the program's
// screen against the other player's, and the link's faults.
#include <gtest/gtest.h>

#include <sstream>

#include "duelpad/choice_keys.h"
#include "duelpad/netplay_rules.h"
#include "netgame/net_game.h"
#include "netplay/status_texts.h"
#include "rules/language.h"
#include "tests/duelpad/duelpad_fixture.h"
#include "tests/netplay_games/referee.h"
#include "tests/netplay_games/two_screens.h"

namespace {

using namespace forms;
using namespace netplay_games_test;
using netplay::Gesture;
using Status = netplay::ClientSession::Status;

using Program = Recorded<duelpad::kNetRules>;  // the program's own actions, as its screen was given them

struct DuelpadNet : duelpad_test::DuelpadFixture {
  DuelpadNet() { Program::actions.clear(); }

  // Starts the program as `duelpad --create http://127.0.0.1:8080`, the room made.
  void StartCreating() {
    Start();
    game = std::make_unique<netgame::NetGame>(
        *netgame::ParseCommandLine({"--create", "http://127.0.0.1:8080"}), Program::rules, duelpad::Form1,
        std::vector<TTimer*>{duelpad::Form1->Timer1},
        [this](const std::string& link) { out << link << '\n'; });
    game->Start();
    headless::Pump();
  }
  std::string Caption() const { return headless::WindowDefinition().caption_utf8; }
  std::string OwnCaption() const { return AnsiToUtf8(duelpad::Form1->Caption); }

  Referee referee;  // before the game, so that the links end before their peer
  std::ostringstream out;
  std::unique_ptr<netgame::NetGame> game;
};

TEST_F(DuelpadNet, WholeGamesShowTheSameLabelsSignAndScoresOnBothScreens) {
  StartCreating();
  ASSERT_EQ(game->Session().status(), Status::WaitingForPeer);
  EXPECT_TRUE(game->ShareLink().starts_with("http://127.0.0.1:8080/duelpad.html#room=")) << game->ShareLink();
  EXPECT_EQ(out.str(), game->ShareLink() + "\n");
  EXPECT_TRUE(Caption().starts_with(OwnCaption() + " \u2014 ")) << Caption();
  referee.Join(netplay::Edition::Duelpad, game->Session().room());
  ASSERT_EQ(game->Session().status(), Status::Playing);

  struct Round {
    const char* name;
    WORD local_key;                // 0: this screen's player does not move
    std::optional<Gesture> other;  // the other player's choice
    bool their_opening_lost;       // the other player's opening never reaches the referee
    const char* said;              // how the announcement begins
    std::optional<PadButton> pad =
        std::nullopt;  // the player opens and chooses with the second pad's Start and this button
  };
  const Round rounds[] = {
      {"both choose", 'Z', Gesture::Paper, false,
       "Слева КАМЕНЬ, справа БУМАГА. Выиграл правый игрок. Счёт: левый 0, правый 1."},
      {"a keypad key chooses for this screen's side too", VK_NUMPAD2, Gesture::Rock, false,
       "Слева НОЖНИЦЫ, справа КАМЕНЬ. Выиграл правый игрок. Счёт: левый 0, правый 2."},
      {"the other does not move", 'C', std::nullopt, false, "Справа НЕ СХОДИЛ"},
      {"nobody moves", 0, std::nullopt, false, "Слева НЕ СХОДИЛ, справа НЕ СХОДИЛ"},
      {"a missing opening counts as no move", 'Z', Gesture::Scissors, true, "Справа НЕ СХОДИЛ"},
      {"the right-hand pad opens and chooses for this screen's side", 0, Gesture::Scissors, false,
       "Слева БУМАГА, справа НОЖНИЦЫ. Выиграл правый игрок. Счёт: левый 0, правый 3.", PadButton::East},
  };
  headless::ConnectPad(1);
  headless::ConnectPad(2);  // plays right at one computer
  Reveals mine;
  std::vector<std::string> names;
  for (const Round& round : rounds) {
    names.push_back(round.name);
    referee.drop_from_other = [&](const std::string& frame) {
      return round.their_opening_lost && frame.find("\"reveal\"") != std::string::npos;
    };
    const size_t said = headless::Announcements().size();
    if (round.pad) {
      headless::PressPadButton(2, PadButton::Start);
    } else {
      headless::PressKey(VK_RETURN);
    }
    // The game opened when the referee said so, with no tick of the local clock: the countdown's steps
    // come from the referee alone.
    EXPECT_TRUE(duelpad::Form1->Timer1->Enabled) << round.name;
    headless::Advance(2500);
    EXPECT_EQ(duelpad::SignalPhase, 0) << round.name;
    referee.Advance(10);
    EXPECT_EQ(duelpad::SignalPhase, 1) << round.name;
    if (round.pad) {
      headless::PressPadButton(2, *round.pad);
      EXPECT_EQ(duelpad::RightKey, 0) << round.name << ": the button reached the handler before the reveal";
    }
    if (round.local_key != 0) {
      headless::PressKey(round.local_key);
      headless::PressKey('X');  // a second choice is not taken
      EXPECT_EQ(duelpad::LeftKey, 0) << round.name << ": the key reached the handler before the reveal";
    }
    if (round.other) referee.OtherChooses(*round.other);
    referee.Advance(4500);
    EXPECT_FALSE(duelpad::Form1->Timer1->Enabled) << round.name;
    ASSERT_EQ(headless::Announcements().size(), said + 1) << round.name;
    EXPECT_TRUE(headless::Announcements().back().starts_with(round.said))
        << round.name << ": " << headless::Announcements().back();
    // The caption says why when the other's opening failed.
    EXPECT_EQ(game->Session().status(), round.their_opening_lost ? Status::PeerFault : Status::Playing)
        << round.name;
    mine.Take();
  }
  EXPECT_EQ(Describe(Program::actions), Describe(referee.other_actions));
  EXPECT_EQ(Program::actions.size(), 6u * 4u);  // open, two steps and the reveal of each game

  game.reset();
  ExpectSameScreens(mine,
                    ShowOnAFreshScreen<duelpad::TForm1, duelpad::Form1, duelpad::ResetProgramState>(
                        "duelpad", referee.other_actions, &duelpad::NetApply),
                    names);
}

TEST_F(DuelpadNet, LocalInputReachesTheHandlersOnlyThroughTheReferee) {
  StartCreating();
  // No one to play with yet: Enter, a press on the title and the choice keys open and choose nothing.
  headless::PressKey(VK_RETURN);
  headless::Click(300, 20);
  headless::PressKey('Z');
  headless::PressKey(VK_NUMPAD1);
  EXPECT_FALSE(duelpad::Form1->Timer1->Enabled);
  EXPECT_EQ(duelpad::LeftKey, 0);
  EXPECT_EQ(duelpad::RightKey, 0);
  EXPECT_TRUE(Program::actions.empty());
  // A press on the title opens a game once both are in; Escape is the game's as ever.
  referee.Join(netplay::Edition::Duelpad, game->Session().room());
  headless::Click(300, 20);
  EXPECT_TRUE(duelpad::Form1->Timer1->Enabled);
  EXPECT_THROW(headless::PressKey(VK_ESCAPE), headless::Halted);
}

TEST_F(DuelpadNet, DroppedLinkReconnectsByItselfAndTheCaptionSaysWhatGoesOn) {
  StartCreating();
  netplay::ClientSession& other = referee.Join(netplay::Edition::Duelpad, game->Session().room());
  headless::Pump();
  const std::string playing = Caption();
  referee.DropProgram();
  // Shown at once; the other screen is told that this one is waiting.
  EXPECT_EQ(game->Session().status(), Status::Reconnecting);
  EXPECT_NE(Caption(), playing);
  EXPECT_EQ(other.status(), Status::PeerWaiting);
  referee.Advance(250);
  EXPECT_EQ(game->Session().status(), Status::Playing);
  // Every link names the room, the creator's first one too (its screen made the code), for proxies that
  // place rooms by their code.
  const std::string url = "ws://127.0.0.1:8080/ws?room=" + game->Session().room();
  EXPECT_EQ(referee.urls, (std::vector<std::string>{url, url}));
  EXPECT_EQ(other.status(), Status::PeerBack);
  // The same seat: a game opens for both.
  headless::PressKey(VK_RETURN);
  EXPECT_TRUE(duelpad::Form1->Timer1->Enabled);
  ASSERT_FALSE(referee.other_actions.empty());
  EXPECT_EQ(referee.other_actions.back().kind, Action::Kind::Open);

  // The form as it was once the session ends: its own caption, its timer on the local clock.
  game.reset();
  EXPECT_EQ(Caption(), OwnCaption());
  EXPECT_FALSE(duelpad::Form1->Timer1->OnRemoteClock());
}

TEST_F(DuelpadNet, ACreatorWhoseCodeIsTakenMakesAnotherOnANewLink) {
  // Someone else's room has the code the program made (as when its server holds many rooms).
  std::vector<std::string> taken;
  referee.on_open = [&](const std::string& url) {
    const std::string code = url.substr(url.find("?room=") + 6);
    if (taken.size() < 2) {
      taken.push_back(code);
      referee.CreateElsewhere(netplay::Edition::Duelpad, code);
    }
  };
  StartCreating();
  referee.Advance(2000);
  ASSERT_EQ(referee.urls.size(), 3u);
  EXPECT_EQ(game->Session().status(), Status::WaitingForPeer);
  const std::string room = game->Session().room();
  EXPECT_TRUE(netplay::IsRoomCode(room));
  EXPECT_NE(room, taken[0]);
  EXPECT_NE(room, taken[1]);
  EXPECT_EQ(referee.urls.back(), "ws://127.0.0.1:8080/ws?room=" + room);
  // Only the room made is shared.
  EXPECT_EQ(out.str(), "http://127.0.0.1:8080/duelpad.html#room=" + room + "\n");
  referee.Join(netplay::Edition::Duelpad, room);
  EXPECT_EQ(game->Session().status(), Status::Playing);
}

TEST_F(DuelpadNet, ThePlayerWhoEndsTheProgramEndsTheRoomForTheOtherAtOnce) {
  StartCreating();
  netplay::ClientSession& other = referee.Join(netplay::Edition::Duelpad, game->Session().room());
  headless::PressKey(VK_RETURN);
  game.reset();  // as when Escape or the window's close ends the program: its link closes as leaving
  EXPECT_EQ(other.status(), Status::RoomEnded);
  EXPECT_EQ(referee.other_detail, "peer-left");
}

TEST_F(DuelpadNet, WhenTheOtherPlayerLeavesTheCaptionSaysSoAndNoLinkIsTriedAgain) {
  StartCreating();
  referee.Join(netplay::Edition::Duelpad, game->Session().room());
  headless::PressKey(VK_RETURN);
  const int tries = referee.links_opened;
  referee.OtherLeaves();
  EXPECT_EQ(game->Session().status(), Status::RoomEnded);
  EXPECT_EQ(Caption(), OwnCaption() + " \u2014 " +
                           netplay::StatusText(rules::CurrentLanguage(), Status::RoomEnded, "peer-left", ""));
  referee.Advance(3000);
  EXPECT_EQ(referee.links_opened, tries);
  // The game stays on screen, and Escape ends it as ever.
  EXPECT_THROW(headless::PressKey(VK_ESCAPE), headless::Halted);
}

TEST_F(DuelpadNet, ServerThatStaysAwayIsToldAfterThirtySecondsOfRetriesAndNothingHangs) {
  StartCreating();
  referee.Join(netplay::Edition::Duelpad, game->Session().room());
  referee.away = true;
  referee.DropProgram();
  EXPECT_EQ(game->Session().status(), Status::Reconnecting);
  referee.Advance(29000);
  EXPECT_EQ(game->Session().status(), Status::Reconnecting);
  referee.Advance(1100);
  EXPECT_EQ(game->Session().status(), Status::ServerGone);
  // Tried again after 250 ms, then at doubling waits up to 2 s: 250, 500, 1000, 2000 and every 2 s after.
  const int tries = referee.links_opened;
  EXPECT_GE(tries, 17);
  EXPECT_LE(tries, 19);
  const std::string gone = Caption();
  EXPECT_TRUE(gone.starts_with(OwnCaption() + " \u2014 ")) << gone;
  // No more attempts, no timer left running: the loop has nothing to wake for.
  EXPECT_EQ(Application->MillisecondsToNextTick(), -1);
  referee.Advance(5000);
  EXPECT_EQ(Caption(), gone);
  EXPECT_EQ(referee.links_opened, tries);
}

TEST(DuelpadNetCommandLine, OnlyTheTwoOptionsAreTaken) {
  struct Case {
    std::vector<std::string_view> args;
    bool taken;
    netgame::Options::Mode mode;
    const char* link_url;
    const char* site_url;
  };
  using Mode = netgame::Options::Mode;
  const std::string room(26, 'a');
  const std::string join = "http://127.0.0.2:8080/duelpad.html#room=" + room;
  const std::string join_tls = "https://games.example/rps/duelpick.html#room=" + room;
  const Case cases[] = {
      {{}, true, Mode::Local, "", ""},
      {{"--create", "http://127.0.0.1:8080"},
       true,
       Mode::Create,
       "ws://127.0.0.1:8080/ws",
       "http://127.0.0.1:8080"},
      {{"--create", "http://127.0.0.1:8080/"},
       true,
       Mode::Create,
       "ws://127.0.0.1:8080/ws",
       "http://127.0.0.1:8080"},
      {{"--join", join}, true, Mode::Join, "ws://127.0.0.2:8080/ws", "http://127.0.0.2:8080"},
      {{"--join", join_tls}, true, Mode::Join, "wss://games.example/rps/ws", "https://games.example/rps"},
      {{"--create"}, false, Mode::Local, "", ""},
      {{"--create", "ftp://127.0.0.1"}, false, Mode::Local, "", ""},
      {{"--create", "http://"}, false, Mode::Local, "", ""},
      {{"--join", "http://127.0.0.1:8080/duelpad.html"}, false, Mode::Local, "", ""},
      {{"--join", "http://127.0.0.1:8080/duelpad.html#room=short"}, false, Mode::Local, "", ""},
      {{"--port", "8080"}, false, Mode::Local, "", ""},
      {{"--create", "http://127.0.0.1:8080", "--join", join}, false, Mode::Local, "", ""},
      {{"-h"}, false, Mode::Local, "", ""},
  };
  for (const Case& c : cases) {
    const std::string name =
        c.args.empty() ? "(none)"
                       : std::string(c.args[0]) + " " + (c.args.size() > 1 ? std::string(c.args[1]) : "");
    const std::optional<netgame::Options> options = netgame::ParseCommandLine(c.args);
    ASSERT_EQ(options.has_value(), c.taken) << name;
    if (!options) continue;
    EXPECT_EQ(options->mode, c.mode) << name;
    EXPECT_EQ(options->link_url, c.link_url) << name;
    EXPECT_EQ(options->site_url, c.site_url) << name;
    if (c.mode == Mode::Join) {
      EXPECT_EQ(options->room, room) << name;
    }
  }
}

}  // namespace
