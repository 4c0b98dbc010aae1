// The mouse edition played with two game controllers on the SDL backend: virtual joysticks of SDL's own,
// attached in the test's process, go through SDL's joystick and game controller layers (mapping, hot-plug,
// button events) as a real pad does from there on. A timer of the test's drives one step a tick on the
// program's own loop, on the real X display the run script starts.
// Google Test goes first: the X headers define None as a macro, which its headers would trip over.
#include <gtest/gtest.h>
#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "duelpick/form1.h"
#include "e2e_support.h"

namespace {

using namespace forms;
using duelpick::Form1;

// A virtual pad of the standard layout, its buttons numbered as SDL's game controller buttons.
struct VirtualPad {
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID id = -1;

  void Attach() {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "duel test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index)) << "SDL gave the virtual pad no controller mapping";
    joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    id = SDL_JoystickInstanceID(joystick);
  }
  void Detach() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) {
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(i);
        return;
      }
    }
    ADD_FAILURE() << "pad " << id << " is not attached";
  }
  void Set(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
  }
  // The player lights the backend gave the pad: 0 left, 1 right, -1 none.
  int Lights() const {
    SDL_GameController* controller = SDL_GameControllerFromInstanceID(id);
    return controller == nullptr ? -2 : SDL_GameControllerGetPlayerIndex(controller);
  }
};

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
  // Without a window manager the window may never get the input focus, which SDL otherwise asks of
  // controller events.
  setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);

  Application->Initialize();
  Application->CreateForm(Form1);
  VirtualPad a, b, c, d;
  const auto press = [](VirtualPad& pad, SDL_GameControllerButton button) {
    return std::vector<std::function<void()>>{[&pad, button] { pad.Set(button, true); },
                                              [&pad, button] { pad.Set(button, false); }};
  };
  std::vector<std::function<void()>> steps = {
      [&] { ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << "controllers not started by the loop's first waits"; },
      [&] { a.Attach(); },
      [&] { b.Attach(); },
      [&] { c.Attach(); },
      [&] {
        EXPECT_EQ(a.Lights(), 0);
        EXPECT_EQ(b.Lights(), 1);
        EXPECT_EQ(c.Lights(), -1);
      },
  };
  const auto then = [&steps](std::vector<std::function<void()>> more) {
    steps.insert(steps.end(), more.begin(), more.end());
  };
  const auto expect_pick_count = [&steps](int count, const char* after) {
    steps.push_back([count, after] { EXPECT_EQ(duelpick::PickCount, count) << after; });
  };
  then(press(c, SDL_CONTROLLER_BUTTON_START));
  expect_pick_count(3, "the third pad's Start");
  then(press(a, SDL_CONTROLLER_BUTTON_START));
  expect_pick_count(0, "the left pad's Start");
  then(press(b, SDL_CONTROLLER_BUTTON_B));
  expect_pick_count(0, "the right pad's pick before the opener's");
  then(press(a, SDL_CONTROLLER_BUTTON_X));
  expect_pick_count(1, "the opener's pick");
  then(press(b, SDL_CONTROLLER_BUTTON_DPAD_DOWN));
  steps.push_back([] {
    EXPECT_EQ(duelpick::PickCount, 3);
    EXPECT_EQ(duelpick::Game.LeftScore, 1) << "rock against scissors";
    EXPECT_EQ(duelpick::Game.RightScore, 0);
  });
  steps.push_back([&] { a.Detach(); });
  then(press(c, SDL_CONTROLLER_BUTTON_START));
  expect_pick_count(3, "the waiting third pad after the left one left");
  steps.push_back([&] { d.Attach(); });
  steps.push_back([&] { EXPECT_EQ(d.Lights(), 0); });
  then(press(d, SDL_CONTROLLER_BUTTON_START));
  expect_pick_count(0, "the new left pad's Start");
  then(press(d, SDL_CONTROLLER_BUTTON_A));
  then(press(b, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  steps.push_back([] {
    EXPECT_EQ(duelpick::Game.LeftScore, 2) << "scissors against paper";
    Application->Terminate();
  });

  // One step a tick, on the program's loop.
  size_t next = 0;
  TTimer* driver = Form1->Own(std::make_unique<TTimer>(Form1, 40, TTimer::BuiltOff{}));
  // The controllers start at the loop's first wait, which may come some ticks after the first one (under a
  // window manager the first frame can take longer than a tick); the steps begin once they have started.
  int ticks_before_start = 0;
  driver->OnTimer = [&](TObject*) {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && ++ticks_before_start < 50) return;
    if (next < steps.size()) steps[next++]();
  };
  driver->Enabled = true;
  Application->Run();
  EXPECT_EQ(next, steps.size());
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
}

}  // namespace
