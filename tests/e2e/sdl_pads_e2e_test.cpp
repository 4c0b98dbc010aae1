// The mouse edition played with two game controllers on the SDL backend: virtual joysticks of SDL's own
// (virtual_pads.h) drive the form unit, one step a tick on the program's own loop, on the real X display
// the run script starts.
// Google Test goes first: the X headers define None as a macro, which its headers would trip over.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "duelpick/form1.h"
#include "e2e_support.h"
#include "virtual_pads.h"

namespace {

using namespace forms;
using duelpick::Form1;
using e2e::Act;
using e2e::Press;
using e2e::Steps;
using e2e::Then;

TEST(SdlPadsE2eTest, AGamePlayedWithTwoPadsAThirdIgnoredAndASideTakenOver) {
  // The picture in a folder of the test's own.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("duel-pads-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(DUELPICK_KEY_BMP, folder / "key.bmp", std::filesystem::copy_options::overwrite_existing);
  std::filesystem::current_path(folder);
  // In the pass with a window manager, the manager is up and framing windows before the window is shown:
  // a window mapped while openbox is still starting may never be mapped, and SDL_ShowWindow waits for
  // that for ever.
  std::unique_ptr<e2e::Desktop> desktop;
  ASSERT_NO_FATAL_FAILURE(e2e::OpenDesktop(e2e::WindowManagerPass(), e2e::kWindowTimeout, &desktop));
  e2e::LetPadsReachUnfocusedWindows();

  Application->Initialize();
  Application->CreateForm(Form1);
  e2e::VirtualPad a, b, c, d;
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
  const auto expect_pick_count = [&steps](int count, const char* after) {
    steps.push_back(Act([count, after] { EXPECT_EQ(duelpick::PickCount, count) << after; }));
  };
  Then(steps, Press(c, SDL_CONTROLLER_BUTTON_START));
  expect_pick_count(3, "the third pad's Start");
  Then(steps, Press(a, SDL_CONTROLLER_BUTTON_START));
  expect_pick_count(0, "the left pad's Start");
  Then(steps, Press(b, SDL_CONTROLLER_BUTTON_B));
  expect_pick_count(0, "the right pad's pick before the opener's");
  Then(steps, Press(a, SDL_CONTROLLER_BUTTON_X));
  expect_pick_count(1, "the opener's pick");
  Then(steps, Press(b, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  steps.push_back(Act([] {
    EXPECT_EQ(duelpick::PickCount, 3);
    EXPECT_EQ(duelpick::Game.LeftScore, 1) << "rock against scissors";
    EXPECT_EQ(duelpick::Game.RightScore, 0);
  }));
  steps.push_back(Act([&] { a.Detach(); }));
  Then(steps, Press(c, SDL_CONTROLLER_BUTTON_START));
  expect_pick_count(3, "the waiting third pad after the left one left");
  steps.push_back(Act([&] { d.Attach(); }));
  steps.push_back(Act([&] { EXPECT_EQ(d.Lights(), 0); }));
  Then(steps, Press(d, SDL_CONTROLLER_BUTTON_START));
  expect_pick_count(0, "the new left pad's Start");
  Then(steps, Press(d, SDL_CONTROLLER_BUTTON_A));
  Then(steps, Press(b, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  steps.push_back(Act([] { EXPECT_EQ(duelpick::Game.LeftScore, 2) << "scissors against paper"; }));

  EXPECT_EQ(e2e::RunSteps(Form1, steps), steps.size());
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
}

}  // namespace
