// The mouse edition under a long random run on the headless backend, with the real board picture:
// presses in and around the start boxes and the three objects (and anywhere else now and then) with
// every button, with and without the double-click flag; keys other than Escape; exposures; resizes;
// time passing. After every action:
//   - the scores only grow, by at most one point, and only at a reveal;
//   - each score equals the games that side won, judged here from the presses the driver made: a game
//     opens when a start box is pressed while none is open, the opener's pick comes first, and the
//     reveal is the pick that makes PickCount 2;
//   - no error box;
//   - the screen shows exactly what the form has drawn.
// The run ends with Escape, which must end the program with exit code 0.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "duelpick/form1.h"
#include "tests/soak/soak_support.h"
#include "tests/support/working_folder.h"

namespace {

using namespace forms;
namespace fs = std::filesystem;

enum class Choice { Rock, Scissors, Paper };

int Beats(Choice a, Choice b) {
  if (a == b) return 0;
  const bool wins = (a == Choice::Rock && b == Choice::Scissors) || (a == Choice::Scissors && b == Choice::Paper) ||
                    (a == Choice::Paper && b == Choice::Rock);
  return wins ? 1 : -1;
}

// The board's press areas, bounds strict: a press on a border is in no area.
struct Area {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return left < x && x < right && top < y && y < bottom; }
};
constexpr Area kLeftBox{172, 370, 217, 410};
constexpr Area kRightBox{412, 370, 457, 410};
struct Object {
  Area area;
  Choice choice;
};
constexpr Object kObjects[] = {
    {{220, 60, 400, 250}, Choice::Paper},
    {{50, 210, 220, 370}, Choice::Rock},
    {{430, 130, 560, 370}, Choice::Scissors},
};
constexpr Area kTargets[] = {kLeftBox, kRightBox, kObjects[0].area, kObjects[1].area, kObjects[2].area};
constexpr TMouseButton kButtons[] = {mbLeft, mbRight, mbMiddle};
constexpr WORD kKeys[] = {'Z', 'X', 'C', '1', VK_RETURN, VK_SPACE, VK_NUMPAD1, VK_END, VK_F1, VK_TAB, 0, 0xFFFF};

// A folder holding the real picture, made the current directory while it lives.
class PictureFolder : public support::WorkingFolder {
 public:
  PictureFolder() : WorkingFolder("duelpick-soak") {
    fs::copy_file(fs::path(DUEL_SOURCE_DIR) / "assets" / "key.bmp", Path() / "key.bmp");
  }
};

struct Driver {
  explicit Driver(uint64_t seed) : random(seed) {}

  soak::Random random;
  soak::ActionLog log;
  int64_t left_wins = 0, right_wins = 0, draws = 0, reveals = 0;

  TShiftState RandomShift() {
    TShiftState shift;
    if (random.Chance(20)) shift << ssShift;
    if (random.Chance(10)) shift << ssCtrl;
    if (random.Chance(30)) shift << ssDouble;
    return shift;
  }

  struct Press {
    int x, y;
  };

  // One random action; `press` is set when it was a press.
  std::string Act(std::optional<Press>& press) {
    const int roll = random.Between(0, 99);
    char text[96];
    press.reset();
    if (roll < 70) {
      int x = 0, y = 0;
      if (random.Chance(85)) {
        // In or just around one of the areas, borders included.
        const Area& a = random.Pick(kTargets);
        x = random.Between(a.left - 3, a.right + 3);
        y = random.Between(a.top - 3, a.bottom + 3);
      } else {
        x = random.Between(-20, 640);
        y = random.Between(-20, 460);
      }
      const TMouseButton button = random.Pick(kButtons);
      std::snprintf(text, sizeof text, "press %d,%d button %d", x, y, static_cast<int>(button));
      press = Press{x, y};
      headless::Click(x, y, button, RandomShift());
    } else if (roll < 78) {
      const WORD key = random.Pick(kKeys);
      std::snprintf(text, sizeof text, "key 0x%X", key);
      headless::PressKey(key, RandomShift());
    } else if (roll < 86) {
      const int ms = random.Between(0, 5000);
      std::snprintf(text, sizeof text, "advance %d ms", ms);
      headless::Advance(static_cast<uint64_t>(ms));
    } else if (roll < 93) {
      const Rect area = random.Chance(30) ? Rect{}
                                          : Rect{random.Between(-50, 640), random.Between(-50, 460),
                                                 random.Between(-50, 700), random.Between(-50, 500)};
      std::snprintf(text, sizeof text, "expose %d,%d,%d,%d", area.Left, area.Top, area.Right, area.Bottom);
      headless::Expose(area);
    } else {
      const bool design = random.Chance(40);
      const int w = design ? 601 : random.Between(0, 1400);
      const int h = design ? 437 : random.Between(0, 900);
      std::snprintf(text, sizeof text, "resize %dx%d", w, h);
      headless::Resize(w, h);
    }
    return text;
  }
};

TEST(DuelpickSoak, RandomPlayKeepsScoresAndScreenConsistent) {
  const uint64_t games = soak::Games();
  const uint64_t seed = soak::Seed();
  PictureFolder folder;
  headless::Session session("duelpick");
  duelpick::ResetProgramState();
  session.Start(duelpick::Form1);
  ASSERT_TRUE(headless::ErrorBoxes().empty()) << "the board picture did not load";
  duelpick::TForm1* form = duelpick::Form1;
  Driver d(seed);
  // The headless screen keeps the storage of the largest size it has shown; showing the largest size the
  // run uses once, first, keeps that out of the heap comparison below.
  headless::Resize(1400, 900);
  headless::Resize(601, 437);

  // The driver's own view of the game: open or not, who opened it, and the opener's pick.
  bool open = false;
  bool left_opened = false;
  bool picked_first = false;
  Choice first = Choice::Rock;

  uint64_t heap_after_warmup = 0;
  long rss_after_warmup = 0;
  const uint64_t warmup = std::min<uint64_t>(200, games / 2);
  uint64_t actions = 0;
  while (static_cast<uint64_t>(d.reveals) < games) {
    const int32_t left_before = duelpick::Game.LeftScore, right_before = duelpick::Game.RightScore;
    const uint64_t reveals_before = static_cast<uint64_t>(d.reveals);
    std::optional<Driver::Press> press;
    d.log.Add(d.Act(press));
    ++actions;
    const auto where = [&] {
      return "seed " + std::to_string(seed) + ", game " + std::to_string(d.reveals) + ", action " +
             std::to_string(actions) + "; last actions:" + d.log.Text();
    };

    int expected_left = 0, expected_right = 0;
    if (press) {
      const bool in_left_box = kLeftBox.Holds(press->x, press->y);
      if (!open && (in_left_box || kRightBox.Holds(press->x, press->y))) {
        open = true;
        left_opened = in_left_box;
        picked_first = false;
      } else if (open) {
        for (const Object& object : kObjects) {
          if (!object.area.Holds(press->x, press->y)) continue;
          if (!picked_first) {
            picked_first = true;
            first = object.choice;
          } else {
            // The second pick reveals the game.
            const Choice left = left_opened ? first : object.choice;
            const Choice right = left_opened ? object.choice : first;
            const int verdict = Beats(left, right);
            if (verdict > 0) expected_left = 1;
            if (verdict < 0) expected_right = 1;
            if (verdict == 0) ++d.draws;
            ++d.reveals;
            open = false;
          }
        }
      }
    }
    d.left_wins += expected_left;
    d.right_wins += expected_right;
    // Each reveal is announced once, and nothing else is; the record is emptied so that it does not grow.
    ASSERT_EQ(headless::Announcements().size(), static_cast<uint64_t>(d.reveals) - reveals_before) << where();
    headless::ClearAnnouncements();
    if (open) {
      ASSERT_EQ(duelpick::PickCount, picked_first ? 1 : 0) << where();
    } else {
      ASSERT_GE(duelpick::PickCount, 3) << where();  // picks while no game is open only raise it
    }
    ASSERT_EQ(duelpick::Game.LeftScore - left_before, expected_left) << where();
    ASSERT_EQ(duelpick::Game.RightScore - right_before, expected_right) << where();
    ASSERT_EQ(duelpick::Game.LeftScore + duelpick::Game.RightScore, d.reveals - d.draws) << where();
    ASSERT_TRUE(headless::ErrorBoxes().empty()) << where();
    ASSERT_TRUE(soak::ScreenMatchesFrame(form->ClientFrame())) << "the screen differs from the frame; " << where();

    if (static_cast<uint64_t>(d.reveals) == warmup && heap_after_warmup == 0) {
      headless::Resize(601, 437);
      headless::Expose();
      heap_after_warmup = soak::HeapInUse();
      rss_after_warmup = soak::ResidentKb();
    }
  }
  headless::Resize(601, 437);
  headless::Expose();
  const uint64_t heap_at_end = soak::HeapInUse();
  const long rss_at_end = soak::ResidentKb();
  std::printf(
      "duelpick soak: seed %llu, %lld games (%lld draws), %llu actions, scores %d:%d\n"
      "  heap in use after warm-up %llu B, at the end %llu B; resident %ld kB, %ld kB\n",
      static_cast<unsigned long long>(seed), static_cast<long long>(d.reveals), static_cast<long long>(d.draws),
      static_cast<unsigned long long>(actions), duelpick::Game.LeftScore, duelpick::Game.RightScore,
      static_cast<unsigned long long>(heap_after_warmup), static_cast<unsigned long long>(heap_at_end),
      rss_after_warmup, rss_at_end);
  // Nothing accumulates from game to game, within the limit soak::kHeapGrowthLimit explains.
  EXPECT_LE(heap_at_end, heap_after_warmup + soak::kHeapGrowthLimit)
      << "a leak of " << soak::SmallestLeakCaught(games - warmup) << " bytes a game or more fails this run";

  try {
    headless::PressKey(VK_ESCAPE);
    ADD_FAILURE() << "Escape did not end the program";
  } catch (const headless::Halted& halted) {
    EXPECT_EQ(halted.exit_code, 0);
  }
}

}  // namespace
