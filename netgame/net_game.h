// A game program played across two screens: its window takes part in a room through a message link.
//
// While it runs, the form's local input goes through an input filter that turns it, by the edition's
// rules, into the session's Open and Choose (nothing of it reaches the game's handlers directly), the
// game's timers are on the remote clock, and what the referee decides (a game opened, a countdown step,
// a reveal) is handed to the handlers by the edition's rules, as the keys, presses and ticks they take.
// The window's caption shows the session's status after the form's own caption. A dropped link is opened
// again by itself, 250 ms after the drop and then at doubling waits up to 2 s, until the session gives up
// (30 s); a room that ended, a refusal or a server gone for good ends the link but leaves the game on
// screen, where Escape ends it as ever.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forms/core/form.h"
#include "forms/core/message_link.h"
#include "forms/core/timer.h"
#include "netgame/command_line.h"
#include "netplay/client_session.h"

namespace netgame {

// What a player's local input asks of the session.
struct Request {
  enum class Kind { Nothing, Open, Choose };  // Nothing: the input is taken and dropped
  Kind kind = Kind::Nothing;
  netplay::Gesture gesture = netplay::Gesture::Rock;  // Choose
};

// An edition's rules over the network.
struct EditionRules {
  netplay::Edition edition;
  // What a local input asks for in the session's state; nullopt lets it through to the handlers (Escape).
  std::optional<Request> (*local)(const forms::FormInput& input, const netplay::ClientSession& session);
  // Hands an action of the referee to the game's handlers.
  void (*apply)(const netplay::ClientSession::Action& action);
};

// Opens the message link (forms::OpenMessageLink, or a test's).
using LinkOpener =
    std::function<std::unique_ptr<forms::MessageLink>(const std::string& url, forms::LinkPost post)>;

class NetGame {
 public:
  // `options` is a Create or Join; `timers` are the game's timers, put on the remote clock. The link to
  // share is handed to `print_link` once the room exists (the program prints it on standard output).
  NetGame(const Options& options, const EditionRules& rules, forms::TForm* form,
          std::vector<forms::TTimer*> timers, std::function<void(const std::string&)> print_link,
          LinkOpener opener = forms::OpenMessageLink);
  // The form as it was: no filter, the timers on the local clock, its own caption (when the form still
  // exists), the link closed.
  ~NetGame();
  NetGame(const NetGame&) = delete;
  NetGame& operator=(const NetGame&) = delete;

  // Takes the form's input and the application's link events, and connects.
  void Start();

  const netplay::ClientSession& Session() const { return session_; }
  // The link to share (once the room exists, for its creator; empty otherwise).
  const std::string& ShareLink() const { return share_link_; }

 private:
  bool Filter(const forms::FormInput& input);
  void OnLink(const forms::LinkEvent& event);
  void Apply(const netplay::ClientSession::Effects& effects);
  void ShowStatus(netplay::ClientSession::Status status, const std::string& detail);
  void Connect();
  void CloseLink();
  // The retry timer: tries again after `wait_ms`, or sooner when the session's deadline comes first.
  void ScheduleRetry();
  void Retry();

  Options options_;
  EditionRules rules_;
  forms::TForm* form_;
  std::vector<forms::TTimer*> timers_;
  std::function<void(const std::string&)> print_link_;
  LinkOpener opener_;
  netplay::ClientSession session_;
  std::unique_ptr<forms::MessageLink> link_;
  std::unique_ptr<forms::TTimer> retry_;
  uint64_t backoff_ms_;
  bool finished_ = false;  // the room is over for this screen: no more link
  std::string share_link_;
};

// The programs' main routine around a game (netgame_main: run_game.cpp on the desktops, run_game_page.cpp
// in a page, which has no command line): `args` as the command line gave them; without options the game
// runs as ever. Returns the exit code (2, with the usage on standard error, for a command line it does not
// take). `create_form` creates the form (Application->CreateForm); `form` and `timers` give it and its
// timers.
int RunGame(std::string_view program, const std::vector<std::string_view>& args, const EditionRules& rules,
            const std::function<void()>& create_form, const std::function<forms::TForm*()>& form,
            const std::function<std::vector<forms::TTimer*>()>& timers);

}  // namespace netgame
