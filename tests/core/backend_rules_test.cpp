// The rules the backends share: the modifier set of the keys held, which press of a click series is a
// double click, and the program's file name from its path.
#include <gtest/gtest.h>

#include "forms/core/input.h"
#include "forms/core/platform.h"

namespace {

using namespace forms;

TEST(Input, ModifierSetOfTheKeysHeld) {
  struct Case {
    bool shift, alt, ctrl;
    TShiftState expected;
  };
  const Case cases[] = {
      {false, false, false, TShiftState()},
      {true, false, false, TShiftState(ssShift)},
      {false, true, false, TShiftState(ssAlt)},
      {false, false, true, TShiftState(ssCtrl)},
      {false, true, true, TShiftState(ssCtrl) | ssAlt},
      {true, true, true, TShiftState(ssShift) | ssAlt | ssCtrl},
  };
  for (const Case& c : cases) {
    const TShiftState held = HeldShiftState(c.shift, c.alt, c.ctrl);
    EXPECT_EQ(held, c.expected) << c.shift << c.alt << c.ctrl;
    EXPECT_FALSE(held.Contains(ssDouble));
  }
}

TEST(Input, EverySecondPressOfASeriesIsADoubleClick) {
  // The count of the press in its series, as the platform reports it (0 where it reports none).
  const bool expected[] = {false, false, true, false, true, false, true};
  for (int clicks = 0; clicks < 7; ++clicks) EXPECT_EQ(IsDoubleClick(clicks), expected[clicks]) << clicks;
}

TEST(ProgramFileName, IsWhatFollowsTheLastSeparator) {
  struct Case {
    const char* path;
    bool backslash_too;
    const char* expected;
  };
  const Case cases[] = {
      {"/usr/games/duelpad", false, "duelpad"},
      {"duelpad", false, "duelpad"},
      {"/opt/my.games/duel.pad", false, "duel.pad"},
      {"/tmp/a\\b", false, "a\\b"},  // a backslash is part of a POSIX name
      {"C:\\Games\\duelpad.exe", true, "duelpad.exe"},
      {"Z:\\tmp/build\\duelpick.exe", true, "duelpick.exe"},
      {"C:/Games/duelpad.exe", true, "duelpad.exe"},
      {"/folder/", false, ""},
      {"", false, "program"},  // the system gave no path
      {"", true, "program"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ProgramFileNameOf(c.path, c.backslash_too), c.expected) << c.path;
  }
}

}  // namespace
