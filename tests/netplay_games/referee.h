// A referee in the test's process: a netplay::Lobby at the other end of the program's in-memory links,
// and a second player's screen as a pure netplay::ClientSession the test drives, whose actions are kept.
// Every frame goes through the lobby, on the headless backend's virtual clock.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/headless/headless.h"
#include "forms/headless/memory_link.h"
#include "netplay/client_session.h"
#include "netplay/lobby.h"

namespace netplay_games_test {

class Referee : public forms::headless::LinkPeer {
 public:
  static constexpr netplay::Lobby::ConnectionId kOther = 1'000'000;  // the other player's connection
  static constexpr netplay::Lobby::ConnectionId kElsewhere = 1'000'001;  // players of other rooms, from here on

  Referee() { forms::headless::SetLinkPeer(this); }
  ~Referee() override { forms::headless::SetLinkPeer(nullptr); }
  Referee(const Referee&) = delete;
  Referee& operator=(const Referee&) = delete;

  // The other player joins the room with a session of its own, which lives as long as the referee.
  netplay::ClientSession& Join(netplay::Edition edition, const std::string& room) {
    other_.emplace(edition, room);
    Other(other_->Connected());
    forms::headless::Pump();
    return *other_;
  }
  // Frames of the other player that never reach the referee (a changed client, a lost packet).
  std::function<bool(const std::string& frame)> drop_from_other;
  // The other player's actions so far, and the detail of its last status.
  std::vector<netplay::ClientSession::Action> other_actions;
  std::string other_detail;
  // Links refused while set: the server is away.
  bool away = false;
  // Called as the program opens a link, before the referee takes it (a test may fill the lobby first).
  std::function<void(const std::string& url)> on_open;

  // A player of another room creates one with that code.
  void CreateElsewhere(netplay::Edition edition, const std::string& code) {
    Feed(kElsewhere + elsewhere_++, netplay::ClientSession::CreateFrame(edition, code));
  }
  // The other player ends its program: its link closes as leaving.
  void OtherLeaves() {
    Route(lobby_.Left(kOther, forms::headless::Now()));
    forms::headless::Pump();
  }

  // The other player asks for a game or chooses.
  // The program handles what the referee answered before these return.
  void OtherOpens() {
    Other(other_->Open());
    forms::headless::Pump();
  }
  void OtherChooses(netplay::Gesture gesture) {
    Other(other_->Choose(gesture));
    forms::headless::Pump();
  }

  // Moves the virtual clock on in steps of 10 ms, the referee's deadlines handled on the way.
  void Advance(uint64_t ms) {
    for (uint64_t done = 0; done < ms; done += 10) {
      forms::headless::Advance(10);
      Route(lobby_.Advance(forms::headless::Now()));
      forms::headless::Pump();
    }
  }

  // The program's links.
  bool Opened(uint64_t link, const std::string& url) override {
    ++links_opened;
    urls.push_back(url);
    if (on_open) on_open(url);
    if (away) return false;
    program_link_ = link;
    return true;
  }
  void Received(uint64_t link, const std::string& frame) override { Feed(link, frame); }
  // The program closed its link: it leaves.
  void Closed(uint64_t link) override { Route(lobby_.Left(link, forms::headless::Now())); }
  // The program's link drops (the lobby sees the connection go).
  void DropProgram() {
    forms::headless::DropLink(program_link_, "connection lost");
    Route(lobby_.Disconnected(program_link_, forms::headless::Now()));
    forms::headless::Pump();
  }
  // How many links the program has tried to open, and to which addresses.
  int links_opened = 0;
  std::vector<std::string> urls;

 private:
  void Feed(netplay::Lobby::ConnectionId from, const std::string& frame) {
    Route(lobby_.Received(from, "127.0.0.1", frame, forms::headless::Now()));
  }
  void Route(const netplay::Lobby::Effects& effects) {
    for (const netplay::Lobby::Out& out : effects.send) {
      if (out.to == kOther) {
        if (other_) Other(other_->Received(out.text));
      } else if (out.to < kElsewhere) {
        forms::headless::SendToProgram(out.to, out.text);
      }
    }
    for (const netplay::Lobby::Close& close : effects.close) {
      if (close.who < kOther) forms::headless::DropLink(close.who, close.reason);
      Route(lobby_.Disconnected(close.who, forms::headless::Now()));
    }
  }
  void Other(const netplay::ClientSession::Effects& effects) {
    other_actions.insert(other_actions.end(), effects.actions.begin(), effects.actions.end());
    if (effects.status) other_detail = effects.detail;
    for (const std::string& frame : effects.send) {
      if (!drop_from_other || !drop_from_other(frame)) Feed(kOther, frame);
    }
  }

  netplay::Lobby lobby_;
  std::optional<netplay::ClientSession> other_;
  uint64_t program_link_ = 0;
  uint64_t elsewhere_ = 0;
};

}  // namespace netplay_games_test
