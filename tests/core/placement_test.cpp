// Where a window opens on a screen of another density: at its scaled designed place where it fits, else
// moved into the work area of the monitor it lands on, as little as it must, up and left first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/core/placement.h"
#include "forms/core/platform.h"

namespace {

using namespace forms;

struct Frame {
  int left, top, right, bottom;
};
// A caption bar and thin borders, as a window manager draws them.
constexpr Frame kFrame{1, 20, 1, 1};

struct Program {
  int client_width, client_height;
};
constexpr Program kDuelpad{617, 266};
constexpr Program kDuelpick{601, 437};

struct Case {
  std::string name;
  std::vector<Monitor> monitors;
  int dpi;
  Program program;
  int left, top;  // where the outer corner ends up
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

Monitor Whole(Rect bounds) { return {bounds, bounds}; }

// The outer rectangle the backend hands over: the design scaled, at (320, 288), with the frame around it.
Rect ScaledOuter(const Program& program, int dpi) {
  platform::WindowDesign design;
  design.left = 320;
  design.top = 288;
  design.client_width = program.client_width;
  design.client_height = program.client_height;
  const platform::WindowDesign scaled = platform::ScaledDesign(design, Scale(dpi));
  return {scaled.left, scaled.top, scaled.left + kFrame.left + scaled.client_width + kFrame.right,
          scaled.top + kFrame.top + scaled.client_height + kFrame.bottom};
}

class KeepOnScreenTest : public testing::TestWithParam<Case> {};

TEST_P(KeepOnScreenTest, PutsTheOuterCorner) {
  const Case& c = GetParam();
  const Rect outer = ScaledOuter(c.program, c.dpi);
  const Rect placed = KeepOnScreen(outer, Scale(c.dpi), c.monitors);
  EXPECT_EQ(placed.Left, c.left);
  EXPECT_EQ(placed.Top, c.top);
  EXPECT_EQ(placed.Right - placed.Left, outer.Right - outer.Left) << "the size is kept";
  EXPECT_EQ(placed.Bottom - placed.Top, outer.Bottom - outer.Top) << "the size is kept";
}

const Rect kFullHd{0, 0, 1920, 1080};

INSTANTIATE_TEST_SUITE_P(
    Screens, KeepOnScreenTest,
    testing::Values(
        // 150 %: duelpick's 677 outer rows from y 432 would end at 1109; it rises to end at 1080.
        Case{"DuelpickAt150On1920x1080RisesToTheBottomEdge", {Whole(kFullHd)}, 144, kDuelpick, 480, 403},
        Case{"DuelpadAt150On1920x1080StaysAtItsScaledPlace", {Whole(kFullHd)}, 144, kDuelpad, 480, 432},
        // At 96 dpi nothing moves, even where the window does not fit.
        Case{"DuelpickAt96On800x600StaysAtItsPlace", {Whole({0, 0, 800, 600})}, 96, kDuelpick, 320, 288},
        Case{"DuelpickAt125On1366x768Rises", {Whole({0, 0, 1366, 768})}, 120, kDuelpick, 400, 201},
        // The work area leaves out a task bar at the bottom: the window ends above it.
        Case{"DuelpickAt200AboveATaskBar", {{kFullHd, {0, 0, 1920, 1040}}}, 192, kDuelpick, 640, 145},
        Case{"DuelpadAt200On1280x1024MovesUpAndLeft", {Whole({0, 0, 1280, 1024})}, 192, kDuelpad, 44, 471},
        // Larger than the screen: its top-left corner, with the caption, stays in the work area.
        Case{"DuelpickAt480WhollyOffTheScreenComesToTheCorner", {Whole(kFullHd)}, 480, kDuelpick, 0, 0},
        Case{"DuelpickAt480BelowAPanelAtTheTop", {{kFullHd, {0, 32, 1920, 1080}}}, 480, kDuelpick, 0, 32},
        // Two monitors: the one the window overlaps most takes it, and it moves right into it.
        Case{"OnTheMonitorItOverlapsMost",
             {Whole({0, 0, 1280, 720}), Whole({1280, 0, 3840, 1440})},
             192,
             kDuelpick,
             1280,
             545},
        // Overlapping none: the nearest monitor takes it.
        Case{"OnTheNearestMonitorWhenItOverlapsNone",
             {Whole({0, 0, 1024, 768}), Whole({1024, 0, 2048, 600})},
             480,
             kDuelpick,
             1024,
             0},
        Case{"WithoutMonitorsAtItsScaledPlace", {}, 192, kDuelpick, 640, 576},
        Case{"AnEmptyWorkAreaTakesTheWholeMonitor", {{kFullHd, {}}}, 144, kDuelpick, 480, 403}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(MonitorOf, EqualOverlapsGoToTheFirstAndNoMonitorsToNone) {
  const std::vector<Monitor> halves = {Whole({0, 0, 100, 100}), Whole({100, 0, 200, 100})};
  EXPECT_EQ(MonitorOf({50, 0, 150, 50}, halves), 0);
  EXPECT_EQ(MonitorOf({60, 0, 160, 50}, halves), 1);
  EXPECT_EQ(MonitorOf({0, 0, 10, 10}, {}), -1);
}

}  // namespace
