// Both editions at 150 % (Xft.dpi 144) on a 1920 × 1080 screen, the most common laptop at its most common
// scale: the whole window, frame included, comes up on the screen. duelpad fits at its scaled designed
// place and stays there; duelpick's scaled place would put its bottom below the screen's edge, so it rises
// just enough for its outer edge to end at the bottom row, and keeps its column.
//
// run_in_xvfb.sh runs this binary on a private 1920 × 1080 Xvfb (E2E_SCREEN), bare and under openbox; the
// outer corner is the frame's under openbox and the client area's without a window manager.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "e2e_support.h"
#include "launched_program.h"
#include "x_desktop.h"

namespace e2e::placement {
namespace {

constexpr int kDpi = 144;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;
// The designed outer corner (320, 288) at 150 %.
constexpr Point kScaledCorner{480, 432};

struct Case {
  const char* program;
  const char* path;
  int client_width, client_height;
  bool rises;  // whether the scaled place reaches below the screen
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.program; }

class PlacementTest : public ProgramTest, public ::testing::WithParamInterface<Case> {
 protected:
  bool RunsInBothPasses() const override { return true; }

  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(SetXftDpi(kDpi)) << "xrdb could not set Xft.dpi";
  }

  void TearDown() override {
    ProgramTest::TearDown();
    const int removed = std::system("xrdb -remove");
    EXPECT_EQ(removed, 0) << "xrdb -remove";
  }
};

TEST_P(PlacementTest, WholeWindowOnTheScreenMovedOnlyAsFarAsItMust) {
  const Case& c = GetParam();
  // duelpick reads its picture from the folder of the repository's own.
  program_ = std::make_unique<LaunchedProgram>(c.path,
                                               std::filesystem::path(DUELPICK_KEY_BMP).parent_path().string());
  ASSERT_TRUE(program_->Started());
  ASSERT_NO_FATAL_FAILURE(FindWindow(
      [&] {
        const auto placement = desktop_->PlacementOf(window_);
        return placement && placement->width == c.client_width && placement->height == c.client_height;
      },
      "the window at its scaled size", {10, 10}));

  // Where the outer corner has to end up, once the frame (under a window manager) is known.
  auto expected = [&](const Placement& p) {
    return Point{kScaledCorner.x, c.rises ? kScreenHeight - p.outer_height : kScaledCorner.y};
  };
  std::optional<Placement> last;
  const bool placed = PollUntil(
      [&] {
        last = desktop_->PlacementOf(window_);
        return last && last->outer == expected(*last) && (!Managed() || last->outer != last->client);
      },
      kWindowTimeout);
  ASSERT_TRUE(last);
  EXPECT_TRUE(placed) << "outer corner at " << last->outer << ", expected " << expected(*last)
                      << "; outer size " << last->outer_width << " x " << last->outer_height;
  EXPECT_GE(last->outer.x, 0);
  EXPECT_GE(last->outer.y, 0);
  EXPECT_LE(last->outer.x + last->outer_width, kScreenWidth);
  EXPECT_LE(last->outer.y + last->outer_height, kScreenHeight);
  EXPECT_EQ(last->width, c.client_width);
  EXPECT_EQ(last->height, c.client_height);
}

INSTANTIATE_TEST_SUITE_P(At150, PlacementTest,
                         ::testing::Values(Case{"duelpad", DUELPAD_PROGRAM, 926, 399, false},
                                           Case{"duelpick", DUELPICK_PROGRAM, 902, 656, true}),
                         [](const auto& info) { return std::string(info.param.program); });

}  // namespace
}  // namespace e2e::placement
