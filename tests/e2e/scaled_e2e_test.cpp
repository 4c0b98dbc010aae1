// End-to-end tests of both editions on a desktop scaled to 200 % and to 150 %: the X server's resource
// database says `Xft.dpi: 192` (or 144), set with `xrdb -merge` as desktops set it; the real programs open
// at the scaled size and place, and whole games are played with real keys and clicks at the scaled
// positions, the scores read back from the screen.
//
// run_in_xvfb.sh runs this binary twice on a private Xvfb large enough for the scaled windows (E2E_SCREEN):
// the games in the bare pass, the framed window's place under openbox.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "launched_program.h"
#include "x_desktop.h"

namespace e2e::scaled {
namespace {

constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 128, 0};
constexpr Rgb kNavy{0, 0, 128};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr int kMinTextPixels = 40;

// Where a design coordinate lands on a screen of `dpi` pixels per inch: v × dpi / 96, halves rounded up.
int Scaled(int v, int dpi) {
  return (2 * v * dpi + 96) / 192;
}
Point Scaled(Point p, int dpi) {
  return {Scaled(p.x, dpi), Scaled(p.y, dpi)};
}
// A press in the middle of a design pixel: the device pixel where it starts, plus half of it.
Point PressPoint(Point p, int dpi) {
  return {(Scaled(p.x, dpi) + Scaled(p.x + 1, dpi)) / 2, (Scaled(p.y, dpi) + Scaled(p.y + 1, dpi)) / 2};
}
Box Scaled(Box b, int dpi) {
  return {Scaled(b.left, dpi), Scaled(b.top, dpi), Scaled(b.right, dpi), Scaled(b.bottom, dpi)};
}

// What a screen of each density makes of the windows.
struct Case {
  const char* program;  // "duelpad" or "duelpick"
  int dpi;
  int client_width, client_height;
};
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.program << " at " << c.dpi << " dpi";
}
std::string Name(const Case& c) {
  return std::string(c.program) + "At" + std::to_string(c.dpi);
}

// One edition's window, in design coordinates: where its score digits, sign and a resting place are.
struct Layout {
  Box left_score, right_score, sign;
  Rgb sign_colour;
  Point resting;
};
const Layout kDuelpad{{0, 0, 110, 62}, {500, 0, 617, 62}, {255, 155, 365, 266}, kNavy, {600, 180}};
const Layout kDuelpick{{20, 5, 80, 70}, {550, 5, 601, 70}, {295, 20, 340, 62}, kGreen, {10, 200}};

// The green digits of a score box, cut to their extent: two equal shapes are the same number.
std::vector<bool> Digits(const Picture& picture, Box box) {
  const auto extent = picture.Extent(box, kGreen);
  return extent ? picture.Mask(*extent, kGreen) : std::vector<bool>{};
}

class ScaledDesktopTest : public ProgramTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(SetXftDpi(GetParam().dpi)) << "xrdb could not set Xft.dpi";
  }

  void TearDown() override {
    ProgramTest::TearDown();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    // The next test sets its own density; nothing else reads the database of this private server.
    const int removed = std::system("xrdb -remove");
    EXPECT_EQ(removed, 0) << "xrdb -remove";
  }

  int Dpi() const { return GetParam().dpi; }
  bool Pad() const { return std::string(GetParam().program) == "duelpad"; }
  const Layout& Places() const { return Pad() ? kDuelpad : kDuelpick; }

  // Starts the edition (duelpick in a folder of its own with the picture) and waits for its first paint.
  void Launch() {
    if (Pad()) {
      program_ = std::make_unique<LaunchedProgram>(DUELPAD_PROGRAM);
    } else {
      char folder[] = "/tmp/duel-scaled-e2e.XXXXXX";
      ASSERT_NE(mkdtemp(folder), nullptr);
      folder_ = folder;
      std::filesystem::copy_file(DUELPICK_KEY_BMP, folder_ + "/key.bmp");
      program_ = std::make_unique<LaunchedProgram>(DUELPICK_PROGRAM, folder_);
    }
    ASSERT_TRUE(program_->Started());
    // The first paint: duelpad's blue square, duelpick's red start bar, then the green scores (an X window
    // not painted yet is black).
    const Point probe = Pad() ? Scaled(Point{300, 100}, Dpi()) : Scaled(Point{176, 405}, Dpi());
    const Rgb colour = Pad() ? kBlue : kRed;
    ASSERT_NO_FATAL_FAILURE(FindWindow([&] { return desktop_->PixelAt(window_, probe) == colour; },
                                       "the first paint", Scaled(Places().resting, Dpi())));
    ASSERT_TRUE(PollUntil(
        [&] { return desktop_->Capture(window_).Count(Scaled(Places().right_score, Dpi()), kGreen) > kMinTextPixels; },
        kWindowTimeout))
        << "the scores did not appear";
  }

  Sign ReadSign(const Picture& picture) const {
    return e2e::ReadSign(picture, Scaled(Places().sign, Dpi()), Places().sign_colour, kMinTextPixels);
  }

  // Gives one game's input and waits until the screen shows `sign` and has settled.
  Picture Play(const std::vector<Point>& presses, const std::vector<unsigned>& keys, Sign sign) {
    for (const Point at : presses) {
      desktop_->Click(window_, PressPoint(at, Dpi()), 1);
      desktop_->MovePointer(window_, Scaled(Places().resting, Dpi()));
    }
    for (const unsigned key : keys) desktop_->TapKey(key);
    PollUntil([&] { return ReadSign(desktop_->Capture(window_)) == sign; }, std::chrono::seconds(15));
    return SettledPicture();
  }

  std::string folder_;
};

// The window opens at the scaled size with its client area at the scaled place (no window manager: no
// frame); two games are played, the left player winning the first and the right one the second, and the
// scores are read back: "0" and "0", then a new digit on the left, then the same digit on both sides.
TEST_P(ScaledDesktopTest, OpensScaledAndPlaysTwoGames) {
  const Case& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Launch());
  const auto placement = desktop_->PlacementOf(window_);
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->width, c.client_width);
  EXPECT_EQ(placement->height, c.client_height);
  EXPECT_EQ(placement->client, Scaled(Point{320, 288}, c.dpi));

  const Box left = Scaled(Places().left_score, c.dpi), right = Scaled(Places().right_score, c.dpi);
  const Picture start = SettledPicture();
  const std::vector<bool> zero = Digits(start, left);
  ASSERT_FALSE(zero.empty()) << "no green score on the left";
  EXPECT_EQ(Digits(start, right), zero);

  Picture first, second;
  if (Pad()) {
    // Enter opens; left Z (rock) against right keypad 2 (scissors); then a press on the title opens the
    // second game: left X (scissors) against right keypad 1 (rock).
    first = Play({}, {keycode::kReturn, keycode::kZ, keycode::kKeypad2}, Sign::kGreater);
    desktop_->Click(window_, PressPoint({300, 20}, c.dpi), 1);
    ASSERT_TRUE(PollUntil([&] { return desktop_->PixelAt(window_, Scaled(Point{300, 100}, c.dpi)) == kGreen; },
                          kReactionTimeout))
        << "a press on the title did not open a game";
    second = Play({}, {keycode::kX, keycode::kKeypad1}, Sign::kLess);
  } else {
    // The left player opens and picks rock, the right one scissors; then the right player opens and picks
    // rock, the left one scissors.
    first = Play({{195, 390}, {120, 300}, {500, 250}}, {}, Sign::kGreater);
    second = Play({{434, 390}, {120, 300}, {500, 250}}, {}, Sign::kLess);
  }
  EXPECT_EQ(ReadSign(first), Sign::kGreater);
  const std::vector<bool> one = Digits(first, left);
  EXPECT_NE(one, zero) << "the left score did not change";
  EXPECT_EQ(Digits(first, right), zero) << "the right score changed";
  EXPECT_EQ(ReadSign(second), Sign::kLess);
  EXPECT_EQ(Digits(second, left), one) << "the left score changed in the second game";
  EXPECT_EQ(Digits(second, right), one) << "the right score is not 1";
  if (!Pad()) {
    // The start bar: its black outline two pixels wide on its mapped edges, red inside.
    const Box bar = Scaled(Box{172, 370, 457, 410}, c.dpi);
    const int line = (c.dpi + 48) / 96;
    EXPECT_EQ(second.Count({bar.left, bar.top + 8, bar.left + line, bar.bottom - 8}, kBlack),
              line * (bar.Height() - 16));
    EXPECT_EQ(second.At(bar.left + line, bar.bottom - line - 1), kRed);
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScaledDesktopTest,
                         ::testing::Values(Case{"duelpad", 192, 1234, 532}, Case{"duelpick", 192, 1202, 874},
                                           Case{"duelpad", 144, 926, 399}, Case{"duelpick", 144, 902, 656}),
                         [](const auto& info) { return Name(info.param); });

// Under a window manager the frame's outer corner stands at the scaled designed place.
class ScaledDesktopManagedTest : public ScaledDesktopTest {
 protected:
  bool NeedsWindowManager() const override { return true; }
};

TEST_P(ScaledDesktopManagedTest, FrameCornerIsAtTheScaledPlace) {
  ASSERT_NO_FATAL_FAILURE(Launch());
  const Point corner = Scaled(Point{320, 288}, Dpi());
  const auto placement = WaitForCorner(*desktop_, window_, corner, kWindowTimeout);
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->outer, corner) << "client area at " << placement->client;
  EXPECT_EQ(placement->width, GetParam().client_width);
  EXPECT_EQ(placement->height, GetParam().client_height);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScaledDesktopManagedTest,
                         ::testing::Values(Case{"duelpad", 192, 1234, 532}, Case{"duelpick", 144, 902, 656}),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e::scaled
