// The choice of a stand-in among the faces an engine offers, in its list's order.
#include "forms/text_policy/stand_in_choice.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "forms/text_policy/tahoma_metrics.h"

namespace forms {
namespace {

// A face of Tahoma's widths times `scale`, without the characters of the table from `missing_from` on.
struct Face {
  double scale;
  char32_t missing_from = 0x10FFFF;
};

std::optional<double> Advance(const Face& face, char32_t c) {
  if (c >= face.missing_from) return std::nullopt;
  return *tahoma::AdvanceUnits(c) * face.scale / tahoma::kUnitsPerEm;
}

TEST(StandInChoiceTest, CompleteFacesFirstThenNearestWidthsWithTheListOrderSettlingTies) {
  struct Case {
    const char* name;
    std::vector<Face> offered;  // in the list's order
    int chosen;                 // index into `offered`
    double factor;
  };
  const Case cases[] = {
      {"a single face, however far", {{2.0}}, 0, 0.5},
      {"nearer widths win", {{1.25}, {1.1}, {0.8}}, 1, 1 / 1.1},
      {"equal widths: the earlier face", {{1.25}, {1.25}}, 0, 0.8},
      {"a face missing characters loses to a complete one", {{1.0, U'а'}, {1.5}}, 1, 1 / 1.5},
      {"then the one missing fewer", {{1.0, U'а'}, {1.5, U'A'}, {1.2, U'я'}}, 2, 1 / 1.2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stand_in::Chooser choice;
    EXPECT_FALSE(choice.Chosen());
    EXPECT_EQ(choice.Factor(), 1);
    int chosen = -1;
    for (size_t i = 0; i < c.offered.size(); ++i) {
      if (choice.Offer([&](char32_t ch) { return Advance(c.offered[i], ch); })) chosen = static_cast<int>(i);
    }
    EXPECT_EQ(chosen, c.chosen);
    ASSERT_TRUE(choice.Chosen());
    EXPECT_NEAR(choice.Factor(), c.factor, 1e-9);
  }
}

}  // namespace
}  // namespace forms
