// The sides of connected pads: the first connected plays left, the second right, a third none, and a pad
// that leaves frees its side for the next one connected.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "forms/core/pads.h"

namespace forms {
namespace {

// One scripted action on PadSides. For a Connect it also holds the side that Connect must return,
// while side is left empty for a Disconnect.
struct Step {
  enum { Connect, Disconnect } what;
  int64_t pad;
  std::optional<PadSide> side;  // Connect: the side it gets
};

// Each case runs its steps on a fresh PadSides and then checks the final side of pads 1 to 4,
// including pads that were never connected.
TEST(PadSidesTest, SidesFollowTheOrderOfConnection) {
  constexpr auto L = PadSide::Left, R = PadSide::Right;
  const struct {
    const char* name;
    std::vector<Step> steps;
    // Index pad - 1: the first entry belongs to pad 1.
    std::optional<PadSide> sides_after[4];  // of pads 1..4 at the end
  } cases[] = {
      {"first left, second right, third none",
       {{Step::Connect, 1, L}, {Step::Connect, 2, R}, {Step::Connect, 3, std::nullopt}},
       {L, R, std::nullopt, std::nullopt}},
      {"a pad connecting again keeps its side",
       {{Step::Connect, 1, L}, {Step::Connect, 2, R}, {Step::Connect, 1, L}, {Step::Connect, 2, R}},
       {L, R, std::nullopt, std::nullopt}},
      {"the left leaves: the next connected takes left, not the waiting third",
       {{Step::Connect, 1, L}, {Step::Connect, 2, R}, {Step::Connect, 3, std::nullopt},
        {Step::Disconnect, 1, {}}, {Step::Connect, 4, L}},
       {std::nullopt, R, std::nullopt, L}},
      {"the right leaves and comes back: right again",
       {{Step::Connect, 1, L}, {Step::Connect, 2, R}, {Step::Disconnect, 2, {}}, {Step::Connect, 2, R}},
       {L, R, std::nullopt, std::nullopt}},
      {"both leave: the next is left again",
       {{Step::Connect, 1, L}, {Step::Connect, 2, R}, {Step::Disconnect, 2, {}}, {Step::Disconnect, 1, {}},
        {Step::Connect, 3, L}},
       {std::nullopt, std::nullopt, L, std::nullopt}},
      {"a pad without a side leaving frees nothing",
       {{Step::Connect, 1, L}, {Step::Connect, 2, R}, {Step::Connect, 3, std::nullopt},
        {Step::Disconnect, 3, {}}, {Step::Connect, 4, std::nullopt}},
       {L, R, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    // A new PadSides for each case, so no case sees pads or sides left by the one before.
    PadSides sides;
    for (const Step& step : c.steps) {
      if (step.what == Step::Connect) {
        // Connect returns std::nullopt once both sides are taken. A pad that is already connected
        // gets its own side back instead of a second one.
        EXPECT_EQ(sides.Connect(step.pad), step.side) << c.name << ": pad " << step.pad;
      } else {
        // A disconnect frees the pad's side but does not hand it to a pad waiting without one. In
        // the third case pad 3 stays sideless, and pad 4, connected later, takes left.
        sides.Disconnect(step.pad);
      }
    }
    // SideOf reports std::nullopt for pads that left, pads that never got a side and pads never
    // seen.
    for (int pad = 1; pad <= 4; ++pad) EXPECT_EQ(sides.SideOf(pad), c.sides_after[pad - 1]) << c.name << ": pad " << pad;
  }
}

}  // namespace
}  // namespace forms
