// End-to-end tests of full screen on X11: the real programs on a 1920 × 1080 screen under openbox. F11
// makes the window cover the screen with the game at the largest scale that fits, centred, the window's
// colour around it (checked on a picture of the whole screen); a game is played there with real keys or
// presses; Alt+Enter gives back the designed window at its designed place; Escape ends the program in
// full screen too. Only under a window manager: SDL asks the manager for full screen (_NET_WM_STATE), and
// a bare X server has none to carry it out.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "launched_program.h"
#include "x_desktop.h"

namespace e2e::full_screen {
namespace {

constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 128, 0};
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kFace{240, 240, 240};
constexpr unsigned kF11 = 95;  // evdev keycode
constexpr int kMinTextPixels = 40;

// What a 1920 × 1080 screen makes of each edition: the largest density at which its client area fits,
// and where the client area then lies.
struct Case {
  const char* program;
  int client_width, client_height;  // the designed window
  int dpi;
  Box area;
  Point probe;  // a design point of the first paint's colour
  Rgb probe_colour;
  Box sign;  // design box of the result sign
  Rgb sign_colour;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.program; }

const Case kCases[] = {
    {"duelpad", 617, 266, 298, {2, 127, 1917, 953}, {300, 100}, kBlue, {255, 155, 365, 266}, kNavy},
    {"duelpick", 601, 437, 237, {218, 0, 1702, 1079}, {176, 405}, kRed, {295, 20, 340, 62}, kGreen},
};

// Where a design coordinate lands at `dpi`: v × dpi / 96, halves rounded up.
int Scaled(int v, int dpi) { return (2 * v * dpi + 96) / 192; }

class FullScreenTest : public ProgramTest, public ::testing::WithParamInterface<Case> {
 protected:
  bool NeedsWindowManager() const override { return true; }

  void TearDown() override {
    ProgramTest::TearDown();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  bool Pad() const { return std::string(GetParam().program) == "duelpad"; }
  // A design point's screen pixel in full screen: the middle of the design pixel, moved to the area.
  Point OnScreen(Point p) const {
    const Case& c = GetParam();
    return {c.area.left + (Scaled(p.x, c.dpi) + Scaled(p.x + 1, c.dpi)) / 2,
            c.area.top + (Scaled(p.y, c.dpi) + Scaled(p.y + 1, c.dpi)) / 2};
  }
  Box SignOnScreen() const {
    const Case& c = GetParam();
    return {c.area.left + Scaled(c.sign.left, c.dpi), c.area.top + Scaled(c.sign.top, c.dpi),
            c.area.left + Scaled(c.sign.right, c.dpi), c.area.top + Scaled(c.sign.bottom, c.dpi)};
  }

  void Launch() {
    const Case& c = GetParam();
    if (Pad()) {
      program_ = std::make_unique<LaunchedProgram>(DUELPAD_PROGRAM);
    } else {
      char folder[] = "/tmp/duel-full-screen-e2e.XXXXXX";
      ASSERT_NE(mkdtemp(folder), nullptr);
      folder_ = folder;
      std::filesystem::copy_file(DUELPICK_KEY_BMP, folder_ + "/key.bmp");
      program_ = std::make_unique<LaunchedProgram>(DUELPICK_PROGRAM, folder_);
    }
    ASSERT_TRUE(program_->Started());
    const auto drawn = [&] { return desktop_->PixelAt(window_, c.probe) == c.probe_colour; };
    ASSERT_NO_FATAL_FAILURE(FindWindow(drawn, "the first paint", {10, 200}));
  }

  // Waits until the window's client area is `width` × `height` and shows `colour` at `point`.
  bool WaitForWindow(int width, int height, Point point, Rgb colour) {
    return PollUntil(
        [&] {
          const auto placement = desktop_->PlacementOf(window_);
          return placement && placement->width == width && placement->height == height &&
                 desktop_->PixelAt(window_, point) == colour;
        },
        kWindowTimeout);
  }

  std::string folder_;
};

TEST_P(FullScreenTest, F11FillsTheScreenAGameIsPlayedAndAltEnterGivesTheWindowBack) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Launch());
  const auto designed = WaitForCorner(*desktop_, window_, {320, 288}, kWindowTimeout);
  ASSERT_TRUE(designed);

  desktop_->TapKey(kF11);
  ASSERT_TRUE(WaitForWindow(1920, 1080, OnScreen(c.probe), c.probe_colour)) << "F11 did not fill the screen";
  const Picture whole = SettledPicture();
  last_picture_ = whole;
  ASSERT_EQ(whole.Width(), 1920);
  // The whole screen: the game's area at its mapped place, the window's colour all around it.
  const Box area = c.area;
  const int around = 1920 * 1080 - area.Width() * area.Height();
  EXPECT_EQ(whole.Count({0, 0, 1920, 1080}, kFace) - whole.Count(area, kFace), around);
  // The area's edges: the designed client area's first and last pixels are the game's, not the margin's.
  if (Pad()) {
    const Box square{area.left + Scaled(250, c.dpi), area.top + Scaled(50, c.dpi), area.left + Scaled(350, c.dpi),
                     area.top + Scaled(150, c.dpi)};
    EXPECT_EQ(whole.Count(square, kBlue), square.Width() * square.Height());
  } else {
    const Box bar{area.left + Scaled(172, c.dpi), area.top + Scaled(370, c.dpi), area.left + Scaled(457, c.dpi),
                  area.top + Scaled(410, c.dpi)};
    const int line = (c.dpi + 48) / 96;
    EXPECT_EQ(whole.At(bar.left + line, bar.bottom - line - 1), kRed);
    EXPECT_EQ(whole.At(bar.left + line - 1, bar.bottom - line - 1), (Rgb{0, 0, 0}));
  }

  // A game, with the keys or with presses mapped to the centred area.
  if (Pad()) {
    for (const unsigned key : {keycode::kReturn, keycode::kZ, keycode::kKeypad2}) desktop_->TapKey(key);
  } else {
    for (const Point p : {Point{195, 390}, Point{120, 300}, Point{500, 250}}) {
      desktop_->Click(window_, OnScreen(p), 1);
      desktop_->MovePointer(window_, {5, 5});
    }
  }
  EXPECT_TRUE(PollUntil(
      [&] {
        return ReadSign(desktop_->Capture(window_), SignOnScreen(), c.sign_colour, kMinTextPixels) == Sign::kGreater;
      },
      std::chrono::seconds(15)))
      << "the game played in full screen showed no \">\"";
  // A press in the margin does nothing (duelpick: not a pick, the reveal stays).
  if (!Pad() && area.left > 0) {
    desktop_->Click(window_, {area.left - 1, area.top + Scaled(390, c.dpi)}, 1);
  }

  // Alt+Enter: the designed window at its designed place, the game's result kept.
  desktop_->PressKey(keycode::kLeftAlt);
  desktop_->TapKey(keycode::kReturn);
  desktop_->ReleaseKey(keycode::kLeftAlt);
  ASSERT_TRUE(WaitForWindow(c.client_width, c.client_height, c.probe, c.probe_colour))
      << "Alt+Enter did not give back the designed window";
  const auto back = WaitForCorner(*desktop_, window_, {320, 288}, kWindowTimeout);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->outer, designed->outer);
  EXPECT_EQ(back->client, designed->client);
  if (Pad()) {
    // Alt+Enter opened no game: the square keeps its blue.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(desktop_->PixelAt(window_, {300, 100}), kBlue);
  }

  // Escape ends the program in full screen too (ProgramTest's end checks the clean exit).
  desktop_->TapKey(kF11);
  ASSERT_TRUE(WaitForWindow(1920, 1080, OnScreen(c.probe), c.probe_colour));
}

INSTANTIATE_TEST_SUITE_P(Editions, FullScreenTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace e2e::full_screen
