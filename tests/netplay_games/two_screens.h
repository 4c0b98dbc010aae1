// What both screens of a room showed: the program's own (a real form on the headless backend) and the
// other player's, which is the same program's form given the other session's actions afresh.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/core/application.h"
#include "forms/core/frame.h"
#include "forms/headless/headless.h"
#include "netgame/net_game.h"
#include "netplay/client_session.h"
#include "tests/support/program_fixture.h"

namespace netplay_games_test {

using Action = netplay::ClientSession::Action;

// An action in words, so that two screens' actions compare in one line each.
inline std::string Describe(const Action& action) {
  auto gesture = [](const std::optional<netplay::Gesture>& g) {
    return g ? std::string(netplay::Name(*g)) : std::string("none");
  };
  switch (action.kind) {
    case Action::Kind::Open:
      return "open " + std::to_string(action.game) + " by " + std::string(netplay::Name(action.starter));
    case Action::Kind::Step:
      return "step " + std::to_string(action.game) + " phase " + std::to_string(action.phase);
    case Action::Kind::Reveal:
      return "reveal " + std::to_string(action.game) + " " + gesture(action.left) + " " +
             gesture(action.right);
  }
  return {};
}

inline std::vector<std::string> Describe(const std::vector<Action>& actions) {
  std::vector<std::string> lines;
  for (const Action& action : actions) lines.push_back(Describe(action));
  return lines;
}

inline bool SamePixels(const forms::Frame& a, const forms::Frame& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && std::ranges::equal(a.Pixels(), b.Pixels());
}

// Where two frames of one size differ, for a failure's message.
inline std::string PixelDifference(const forms::Frame& a, const forms::Frame& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return ": sizes differ";
  int count = 0;
  forms::Rect box{a.Width(), a.Height(), 0, 0};
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Row(y)[x] == b.Row(y)[x]) continue;
      ++count;
      box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
             std::max(box.Bottom, y + 1)};
    }
  }
  return ": " + std::to_string(count) + " pixels differ within (" + std::to_string(box.Left) + ", " +
         std::to_string(box.Top) + ")-(" + std::to_string(box.Right) + ", " + std::to_string(box.Bottom) +
         ")";
}

// What a screen showed after each reveal: its picture and what it announced.
struct Reveals {
  std::vector<forms::Frame> frames;
  std::vector<std::string> announcements;
  void Take() {
    frames.push_back(forms::headless::Screen());
    const auto& said = forms::headless::Announcements();
    announcements.push_back(said.empty() ? std::string() : said.back());
  }
};

// An edition's rules that keep the actions the program's screen was given.
template <const netgame::EditionRules& kRules>
struct Recorded {
  static inline std::vector<Action> actions;
  static constexpr netgame::EditionRules rules = {kRules.edition, kRules.local, [](const Action& action) {
                                                    actions.push_back(action);
                                                    kRules.apply(action);
                                                  }};
};

// Gives `actions` to the program started afresh in a session of its own (its globals reset, Timer1 on the
// remote clock) through the edition's `apply`, and keeps what it showed after each reveal.
template <class Form, Form*& form, void (*reset_program_state)()>
Reveals ShowOnAFreshScreen(const std::string& program, const std::vector<Action>& actions,
                           void (*apply)(const Action&)) {
  forms::headless::Session session(program);
  reset_program_state();
  testing_support::StartWithFace(form, nullptr);
  form->Timer1->SetRemoteClock(true);
  Reveals reveals;
  for (const Action& action : actions) {
    const size_t said = forms::headless::Announcements().size();
    // As the program's loop does with what a link event's handling drew: shown at once.
    apply(action);
    forms::Application->MainForm->PresentDamage();
    if (forms::headless::Announcements().size() != said) reveals.Take();
  }
  return reveals;
}

// Both screens showed the same after each reveal: the same picture and the same words.
inline void ExpectSameScreens(const Reveals& mine, const Reveals& theirs,
                              const std::vector<std::string>& names) {
  ASSERT_EQ(theirs.frames.size(), mine.frames.size());
  for (size_t i = 0; i < mine.frames.size() && i < names.size(); ++i) {
    EXPECT_TRUE(SamePixels(mine.frames[i], theirs.frames[i]))
        << names[i] << PixelDifference(mine.frames[i], theirs.frames[i]);
    EXPECT_EQ(mine.announcements[i], theirs.announcements[i]) << names[i];
  }
}

}  // namespace netplay_games_test
