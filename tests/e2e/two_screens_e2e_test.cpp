// Both programs across two screens for real: a duelserver on 127.0.0.1 and a free port, two SDL windows
// of one edition on a bare X server, one creating the room and one joining it by the printed link. They
// play a whole game and show the same picture after the reveal; a server that stops is told on both
// captions at once, and each program still ends with Escape.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "netplay/client_session.h"
#include "netplay/status_texts.h"
#include "rules/language.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/launched_program.h"
#include "tests/e2e/x_desktop.h"

// Xlib's Status macro would take the place of the session's Status below.
#undef Status

namespace {

using namespace std::chrono_literals;
using e2e::Desktop;
using e2e::LaunchedProgram;
using e2e::Picture;
using ScreenStatus = netplay::ClientSession::Status;
namespace keycode = e2e::keycode;
using e2e::Point;

const std::string kPictureFolder = std::string(DUELPICK_KEY_BMP).substr(0, std::string(DUELPICK_KEY_BMP).rfind('/'));
// duelpick's start boxes and points inside two of its objects' press areas.
constexpr Point kLeftStart{195, 390};
constexpr Point kRock{120, 300};
constexpr Point kScissors{500, 250};

// The programs run under the C locale, in which they speak their own language.
std::string StatusOf(ScreenStatus status) { return netplay::StatusText(rules::kRussian, status, "", ""); }

// A relay on 127.0.0.1 in front of the server that can cut the connections it carries (a dropped
// connection, as when a network goes away for a moment); connections made after a cut are carried again.
class Relay {
 public:
  explicit Relay(uint16_t target) : target_(target) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 8) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~Relay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const auto& [a, b] : pairs_) {
      close(a);
      close(b);
    }
    if (listener_ >= 0) close(listener_);
  }
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  uint16_t port() const { return port_; }
  // Cuts every connection carried so far, without a closing handshake.
  void Cut() { cut_ = true; }

 private:
  static sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }

  // Polls in steps of 50 ms until the relay is destroyed.
  void Run() {
    char buffer[16384];
    while (!stop_) {
      if (cut_.exchange(false)) {
        for (const auto& [a, b] : pairs_) {
          shutdown(a, SHUT_RDWR);
          shutdown(b, SHUT_RDWR);
          close(a);
          close(b);
        }
        pairs_.clear();
      }
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (const auto& [a, b] : pairs_) {
        fds.push_back({a, POLLIN, 0});
        fds.push_back({b, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int client = accept(listener_, nullptr, nullptr);
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in target = Loopback(target_);
        if (client >= 0 && server >= 0 &&
            connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
          pairs_.emplace_back(client, server);
        } else {
          if (client >= 0) close(client);
          if (server >= 0) close(server);
        }
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        auto& pair = pairs_[(i - 1) / 2];
        const int from = fds[i].fd, to = from == pair.first ? pair.second : pair.first;
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got <= 0 || write(to, buffer, static_cast<size_t>(got)) != got) {
          // One end closed: the other is told by the same, once.
          shutdown(to, SHUT_RDWR);
          shutdown(from, SHUT_RDWR);
        }
      }
    }
  }

  uint16_t target_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false}, cut_{false};
  std::vector<std::pair<int, int>> pairs_;  // (client, server), used by the thread only
};

// One player's program and its window.
struct Player {
  std::unique_ptr<LaunchedProgram> program;
  Window window = None;
};

class TwoScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    if (e2e::WindowManagerPass()) GTEST_SKIP() << "runs in the pass without a window manager";
    ASSERT_NO_FATAL_FAILURE(e2e::OpenDesktop(false, e2e::kWindowTimeout, &desktop_));
    server_ = std::make_unique<LaunchedProgram>(DUELSERVER_PROGRAM, std::string(),
                                                std::vector<std::string>{"--port", "0"});
    const std::regex listening(R"(listening on (http://127\.0\.0\.1:[0-9]+)/)");
    std::smatch match;
    std::string output;
    ASSERT_TRUE(e2e::PollUntil(
        [&] {
          output = server_->Output();
          return std::regex_search(output, match, listening) || !server_->Running();
        },
        e2e::kWindowTimeout))
        << "the server did not say where it listens:\n"
        << output;
    ASSERT_TRUE(server_->Running()) << output;
    server_url_ = match[1];
    server_port_ = static_cast<uint16_t>(std::stoi(server_url_.substr(server_url_.rfind(':') + 1)));
  }

  void TearDown() override {
    for (Player* player : {&creator_, &joiner_}) {
      if (HasFailure() && player->program) {
        std::fprintf(stderr, "--- a player's output:\n%s\n", player->program->Output().c_str());
      }
    }
    if (HasFailure() && server_) std::fprintf(stderr, "--- the server's output:\n%s\n", server_->Output().c_str());
  }

  // The program with `arguments`, and its one window once it is drawn; duelpick in the folder of its
  // picture.
  void Launch(const char* program, const std::vector<std::string>& arguments, Player* player) {
    const std::string folder = std::string(program) == DUELPICK_PROGRAM ? kPictureFolder : std::string();
    player->program = std::make_unique<LaunchedProgram>(program, folder, arguments);
    std::vector<Window> windows;
    ASSERT_TRUE(e2e::PollUntil(
        [&] {
          windows = desktop_->ViewableWindowsOf(player->program->Pid());
          return !windows.empty() || !player->program->Running();
        },
        e2e::kWindowTimeout))
        << player->program->Output();
    ASSERT_EQ(windows.size(), 1u) << desktop_->DescribeWindowsOf(player->program->Pid());
    player->window = windows.front();
  }

  // Both programs of the edition in one room: the creator's window above, the joiner's below it (both
  // open at the same place), both captions saying that the game is on.
  // `joiner_port`: the joiner reaches the server there instead (a relay's port), when not 0.
  void StartRoom(const char* program, uint16_t joiner_port = 0) {
    ASSERT_NO_FATAL_FAILURE(Launch(program, {"--create", server_url_}, &creator_));
    const std::regex printed(R"((http://\S+#room=[a-z2-7]{26}))");
    std::smatch match;
    std::string output;
    ASSERT_TRUE(e2e::PollUntil(
        [&] {
          output = creator_.program->Output();
          return std::regex_search(output, match, printed);
        },
        e2e::kWindowTimeout))
        << "the creator printed no link:\n"
        << output;
    std::string link = match[1];
    if (joiner_port != 0) link = std::regex_replace(link, std::regex(R"(:[0-9]+/)"), ":" + std::to_string(joiner_port) + "/");
    ASSERT_NO_FATAL_FAILURE(Launch(program, {"--join", link}, &joiner_));
    const auto placement = desktop_->PlacementOf(creator_.window);
    ASSERT_TRUE(placement);
    // One above the other from the screen's top, so that both are wholly on it.
    XMoveWindow(desktop_->Connection(), creator_.window, 0, 0);
    XMoveWindow(desktop_->Connection(), joiner_.window, 0, placement->height + 10);
    XSync(desktop_->Connection(), False);
    ExpectCaptions(StatusOf(ScreenStatus::Playing));
  }

  // Both windows' captions end with `status` within a second.
  void ExpectCaptions(const std::string& status) {
    ExpectCaption(creator_, status);
    ExpectCaption(joiner_, status);
  }
  // The window's caption ends with `status` within `limit`.
  void ExpectCaption(const Player& player, const std::string& status, std::chrono::milliseconds limit = 1000ms) {
    std::string caption;
    EXPECT_TRUE(e2e::PollUntil(
        [&] {
          caption = desktop_->TextProperty(player.window, "_NET_WM_NAME").value_or("");
          return caption.ends_with(" \u2014 " + status);
        },
        limit))
        << caption << " does not end with " << status;
  }

  void Tap(const Player& player, unsigned key) {
    desktop_->Focus(player.window);
    desktop_->TapKey(key);
  }

  // The client area once it has stopped changing for a while.
  Picture Settled(const Player& player) {
    Picture previous = desktop_->Capture(player.window);
    for (int i = 0; i < 40; ++i) {
      std::this_thread::sleep_for(250ms);
      Picture now = desktop_->Capture(player.window);
      if (now == previous) return now;
      previous = std::move(now);
    }
    return previous;
  }

  // Once both screens have settled, they show the same picture (labels, sign, scores), not `before`.
  void ExpectSameReveal(const Picture& before) {
    const Picture left = Settled(creator_);
    const Picture right = Settled(joiner_);
    EXPECT_FALSE(left == before) << "the reveal changed nothing on the creator's screen";
    EXPECT_TRUE(left == right) << "the two screens differ after the reveal; their pictures: "
                               << (left.SavePpm("e2e-two-screens-left.ppm") &&
                                           right.SavePpm("e2e-two-screens-right.ppm")
                                       ? "e2e-two-screens-left.ppm, e2e-two-screens-right.ppm beside the test"
                                       : "not saved");
  }

  // Escape ends each program with exit code 0.
  void EndBoth() {
    for (Player* player : {&creator_, &joiner_}) {
      Tap(*player, keycode::kEscape);
      const auto status = player->program->WaitForExit(e2e::kExitTimeout);
      EXPECT_TRUE(status && status->CleanExit()) << (status ? status->Describe() : "it still runs");
    }
  }

  std::unique_ptr<Desktop> desktop_;
  std::unique_ptr<LaunchedProgram> server_;
  std::string server_url_;
  uint16_t server_port_ = 0;
  Player creator_, joiner_;
};

TEST_F(TwoScreens, DuelpadPlaysAWholeGameAndBothScreensShowTheSameReveal) {
  ASSERT_NO_FATAL_FAILURE(StartRoom(DUELPAD_PROGRAM));
  const Picture before = Settled(creator_);
  Tap(creator_, keycode::kReturn);  // opens the game on both screens
  std::this_thread::sleep_for(500ms);
  Tap(creator_, keycode::kX);  // the left player: scissors
  Tap(joiner_, keycode::kC);   // the right player, with a left player's key: paper for its own side
  // The reveal comes at the blue step, 6.9 s after the opening.
  std::this_thread::sleep_for(7500ms);
  ExpectSameReveal(before);
  EndBoth();
}

TEST_F(TwoScreens, DuelpickPlaysAWholeGameAndBothScreensShowTheSameReveal) {
  ASSERT_NO_FATAL_FAILURE(StartRoom(DUELPICK_PROGRAM));
  const Picture before = Settled(creator_);
  // The creator opens with its own start box and picks first; then the joiner picks on its screen.
  desktop_->Click(creator_.window, kLeftStart, 1);
  std::this_thread::sleep_for(300ms);
  desktop_->Click(creator_.window, kRock, 1);
  std::this_thread::sleep_for(300ms);
  desktop_->Click(joiner_.window, kScissors, 1);
  ExpectSameReveal(before);
  EndBoth();
}

TEST_F(TwoScreens, AStoppingServerIsToldOnBothScreensAtOnceAndEscapeStillEndsThem) {
  ASSERT_NO_FATAL_FAILURE(StartRoom(DUELPAD_PROGRAM));
  kill(server_->Pid(), SIGTERM);
  const auto stopped = server_->WaitForExit(e2e::kExitTimeout);
  EXPECT_TRUE(stopped && stopped->CleanExit()) << (stopped ? stopped->Describe() : "it still runs");
  ExpectCaptions(StatusOf(ScreenStatus::ServerGone));
  EXPECT_TRUE(creator_.program->Running());
  EXPECT_TRUE(joiner_.program->Running());
  EndBoth();
}

TEST_F(TwoScreens, ADroppedConnectionReturnsToItsSeatByItself) {
  Relay relay(server_port_);
  ASSERT_NE(relay.port(), 0);
  ASSERT_NO_FATAL_FAILURE(StartRoom(DUELPAD_PROGRAM, relay.port()));
  relay.Cut();
  // The other player is told that this one was away and is back, within the 30 s.
  ExpectCaption(creator_, StatusOf(ScreenStatus::PeerBack), 30s);
  ExpectCaption(joiner_, StatusOf(ScreenStatus::Playing), 30s);
  // The same seats: a game opened on the returned screen opens on both.
  const Picture before = Settled(creator_);
  Tap(joiner_, keycode::kReturn);
  EXPECT_TRUE(e2e::PollUntil([&] { return !(desktop_->Capture(creator_.window) == before); }, 3s))
      << "the game opened on the returned screen did not open on the other";
  EndBoth();
}

}  // namespace
