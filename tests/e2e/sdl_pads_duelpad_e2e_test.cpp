// The keyboard edition played with two game controllers on the SDL backend: virtual joysticks of SDL's own
// (virtual_pads.h) drive the form unit, one step a tick on the program's own loop, on the real X display
// the run script starts. Start opens a game as Enter does; the face buttons and the D-pad choose as the
// side's keys do, the first choice counting; a third pad is ignored, and a pad that leaves frees its side.
// Google Test goes first: the X headers define None as a macro, which its headers would trip over.
#include <gtest/gtest.h>

#include "duelpad/form1.h"
#include "e2e_support.h"
#include "virtual_pads.h"

namespace {

using namespace forms;
using duelpad::Form1;
using e2e::Act;
using e2e::Press;
using e2e::Steps;
using e2e::Then;

TEST(SdlPadsE2eTest, DuelpadPlayedWithTwoPadsAThirdIgnoredAndASideTakenOver) {
  std::unique_ptr<e2e::Desktop> desktop;
  ASSERT_NO_FATAL_FAILURE(e2e::OpenDesktop(e2e::WindowManagerPass(), e2e::kWindowTimeout, &desktop));
  e2e::LetPadsReachUnfocusedWindows();

  Application->Initialize();
  Application->CreateForm(Form1);
  e2e::VirtualPad a, b, c, d;
  const auto expect = [](bool running, WORD left, WORD right, const char* after) {
    return Act([=] {
      EXPECT_EQ(Form1->Timer1->Enabled, running) << after;
      EXPECT_EQ(duelpad::LeftKey, left) << after;
      EXPECT_EQ(duelpad::RightKey, right) << after;
    });
  };
  // Waits for the reveal at the end of the countdown, then checks the scores.
  const auto revealed = [](int left_score, int right_score, const char* game) {
    return Steps{[] { return duelpad::SignalPhase == 3 && !Form1->Timer1->Enabled; }, Act([=] {
                   EXPECT_EQ(duelpad::Game.LeftScore, left_score) << game;
                   EXPECT_EQ(duelpad::Game.RightScore, right_score) << game;
                 })};
  };
  Steps steps = {
      Act([&] { ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << "controllers not started by the loop's first waits"; }),
      Act([&] { a.Attach(); }),
      Act([&] { b.Attach(); }),
      Act([&] { c.Attach(); }),
      Act([&] {
        EXPECT_EQ(a.Lights(), 0);
        EXPECT_EQ(b.Lights(), 1);
        EXPECT_EQ(c.Lights(), -1);
      }),
  };
  Then(steps, Press(c, SDL_CONTROLLER_BUTTON_START));
  steps.push_back(expect(false, 0, 0, "the third pad's Start"));
  Then(steps, Press(a, SDL_CONTROLLER_BUTTON_START));
  steps.push_back(expect(true, 0, 0, "the left pad's Start"));
  Then(steps, Press(c, SDL_CONTROLLER_BUTTON_X));
  Then(steps, Press(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
  steps.push_back(expect(true, 0, 0, "the third pad's rock"));
  Then(steps, Press(a, SDL_CONTROLLER_BUTTON_X));
  Then(steps, Press(a, SDL_CONTROLLER_BUTTON_A));
  steps.push_back(expect(true, 'Z', 0, "the left pad's west (rock), then south"));
  Then(steps, Press(b, SDL_CONTROLLER_BUTTON_B));
  steps.push_back(expect(true, 'Z', VK_NUMPAD3, "the right pad's east (paper)"));
  Then(steps, revealed(0, 1, "rock against paper"));

  steps.push_back(Act([&] { a.Detach(); }));
  Then(steps, Press(c, SDL_CONTROLLER_BUTTON_START));
  steps.push_back(expect(false, 'Z', VK_NUMPAD3, "the waiting third pad's Start after the left one left"));
  steps.push_back(Act([&] { d.Attach(); }));
  steps.push_back(Act([&] { EXPECT_EQ(d.Lights(), 0); }));
  Then(steps, Press(d, SDL_CONTROLLER_BUTTON_START));
  steps.push_back(expect(true, 0, 0, "the new left pad's Start"));
  Then(steps, Press(d, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  Then(steps, Press(b, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  steps.push_back(expect(true, 'X', VK_NUMPAD3, "the D-pad: down (scissors) left, right (paper) right"));
  Then(steps, revealed(1, 1, "scissors against paper"));

  EXPECT_EQ(e2e::RunSteps(Form1, steps), steps.size());
}

}  // namespace
