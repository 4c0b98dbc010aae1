#include <gtest/gtest.h>

#include "forms/core/region.h"

namespace {

using forms::Rect;
using forms::Region;

// Each pixel of a region lies in exactly one of its rectangles, whatever overlaps were added.
TEST(Region, OverlappingRectanglesAreKeptWithoutOverlap) {
  Region region;
  region.Add({0, 0, 10, 10});
  region.Add({5, 5, 15, 15});
  region.Add({2, 2, 4, 4});    // inside the first: adds nothing
  region.Add({-3, 8, 20, 9});  // crosses both
  region.Add({});               // empty: adds nothing
  int covered = 0;
  for (int y = -5; y < 20; ++y) {
    for (int x = -5; x < 25; ++x) {
      int hits = 0;
      for (const Rect& r : region.Rects()) hits += r.Contains(x, y);
      ASSERT_LE(hits, 1) << x << "," << y;
      const bool expected = Rect{0, 0, 10, 10}.Contains(x, y) || Rect{5, 5, 15, 15}.Contains(x, y) ||
                            Rect{-3, 8, 20, 9}.Contains(x, y);
      ASSERT_EQ(hits == 1, expected) << x << "," << y;
      covered += hits;
    }
  }
  EXPECT_EQ(covered, 100 + 100 - 25 + 23 - 15 + 0);
  EXPECT_EQ(region.Bounds(), (Rect{-3, 0, 20, 15}));
}

TEST(Region, ClipToKeepsOnlyThePartInside) {
  Region region(Rect{-10, -10, 10, 10});
  region.ClipTo({0, 0, 5, 50});
  EXPECT_EQ(region.Rects(), (std::vector<Rect>{{0, 0, 5, 10}}));
  region.ClipTo({100, 100, 200, 200});
  EXPECT_TRUE(region.Empty());
}

}  // namespace
