// The keyboard edition under a long random run on the headless backend: keys (the choice keys, Enter and
// any other key but Escape), presses in and around the title with every button, with and without the
// double-click flag, exposures, resizes, time passing with and without the program's thread busy, and
// now and then a platform that refuses timers. After every action:
//   - the scores only grow, by at most one point, and only at a reveal;
//   - each score equals the games that side won, judged here from the keys the driver sent: a reveal is
//     the countdown's third step; it is judged when both players pressed a choice key after the opening;
//   - an error box comes only from an opening refused a timer;
//   - the screen shows exactly what the form has drawn.
// The run ends with Escape, which must end the program with exit code 0. Heap in use is compared between
// the end of a warm-up and the end of the run, both at the window's own size.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "duelpad/choice_keys.h"
#include "duelpad/form1.h"
#include "tests/soak/soak_support.h"

namespace {

using namespace forms;

enum class Choice { Rock, Scissors, Paper };

// What each key stands for, independently of the program's own table: the left player's Z X C and
// the right player's keypad 1 2 3, also as End, Down and Page Down (Num Lock off).
struct KeyMeaning {
  WORD key;
  bool left;
  Choice choice;
};
constexpr KeyMeaning kChoiceKeys[] = {
    {'Z', true, Choice::Rock},          {'X', true, Choice::Scissors},     {'C', true, Choice::Paper},
    {VK_NUMPAD1, false, Choice::Rock},  {VK_NUMPAD2, false, Choice::Scissors}, {VK_NUMPAD3, false, Choice::Paper},
    {VK_END, false, Choice::Rock},      {VK_DOWN, false, Choice::Scissors},    {VK_NEXT, false, Choice::Paper},
};

const KeyMeaning* Meaning(WORD key) {
  for (const KeyMeaning& m : kChoiceKeys) {
    if (m.key == key) return &m;
  }
  return nullptr;
}

// +1 when `a` beats `b`, -1 when `b` beats `a`, 0 for a draw.
int Beats(Choice a, Choice b) {
  if (a == b) return 0;
  const bool wins = (a == Choice::Rock && b == Choice::Scissors) || (a == Choice::Scissors && b == Choice::Paper) ||
                    (a == Choice::Paper && b == Choice::Rock);
  return wins ? 1 : -1;
}

// Keys that are neither choices nor Escape; the choice keys and Enter are drawn more often on top.
constexpr WORD kOtherKeys[] = {'A', 'Q', '1', '2', '3', '0', VK_SPACE, VK_TAB, VK_BACK, VK_SHIFT, VK_CONTROL, VK_MENU,
                               VK_LEFT, VK_RIGHT, VK_UP, VK_HOME, VK_PRIOR, VK_INSERT, VK_DELETE, VK_NUMPAD0,
                               VK_NUMPAD4, VK_NUMPAD9, VK_F1, VK_NUMLOCK, VK_OEM_2, 0, 0xFF, 0xFFFF};
constexpr TMouseButton kButtons[] = {mbLeft, mbRight, mbMiddle};
constexpr std::pair<int, int> kScreenSizes[] = {{1920, 1080}, {1366, 768}, {2560, 1440}, {3840, 2160}, {800, 600}};

// The window as designed, out of full screen (Enter with Alt, among the random keys, switches it), its
// whole client area painted: the state both heap readings are taken in, so that they compare like with like.
void ToTheDesignedWindow() {
  if (headless::WindowFullScreen()) headless::PressKey(VK_F11);
  headless::Resize(617, 266);
  headless::Expose();
}

struct Driver {
  explicit Driver(uint64_t seed) : random(seed) {}

  soak::Random random;
  soak::ActionLog log;
  // The first choice key of each side since the last opening that succeeded (or since the start).
  std::optional<Choice> left, right;
  int64_t left_wins = 0, right_wins = 0, judged = 0, draws = 0, reveals = 0, refused_openings = 0;

  TShiftState RandomShift() {
    TShiftState shift;
    if (random.Chance(20)) shift << ssShift;
    if (random.Chance(10)) shift << ssCtrl;
    if (random.Chance(10)) shift << ssAlt;
    if (random.Chance(30)) shift << ssDouble;
    return shift;
  }

  // One random action; returns its description.
  std::string Act() {
    const int roll = random.Between(0, 99);
    char text[96];
    if (roll < 30) {
      const WORD key = random.Chance(60) ? random.Pick(kChoiceKeys).key : random.Pick(kOtherKeys);
      std::snprintf(text, sizeof text, "key 0x%X", key);
      Note(key);
      headless::PressKey(key, RandomShift());
    } else if (roll < 40) {
      std::snprintf(text, sizeof text, "key Enter");
      headless::PressKey(VK_RETURN, RandomShift());
    } else if (roll < 55) {
      // In and around the title area (215 < X < 394, 3 < Y < 42), and anywhere else now and then.
      const bool near = random.Chance(80);
      const int x = near ? random.Between(205, 404) : random.Between(-20, 700);
      const int y = near ? random.Between(-5, 50) : random.Between(-20, 320);
      const TMouseButton button = random.Pick(kButtons);
      std::snprintf(text, sizeof text, "press %d,%d button %d", x, y, static_cast<int>(button));
      headless::Click(x, y, button, RandomShift());
    } else if (roll < 80) {
      const int ms = random.Chance(20) ? random.Between(0, 50) : random.Between(100, 3500);
      std::snprintf(text, sizeof text, "advance %d ms", ms);
      headless::Advance(static_cast<uint64_t>(ms));
    } else if (roll < 84) {
      const int ms = random.Between(1, 10000);
      std::snprintf(text, sizeof text, "busy %d ms", ms);
      headless::Stall(static_cast<uint64_t>(ms));
    } else if (roll < 91) {
      const Rect area = random.Chance(30) ? Rect{}
                                          : Rect{random.Between(-50, 650), random.Between(-50, 300),
                                                 random.Between(-50, 700), random.Between(-50, 320)};
      std::snprintf(text, sizeof text, "expose %d,%d,%d,%d", area.Left, area.Top, area.Right, area.Bottom);
      headless::Expose(area);
    } else if (roll < 97 && headless::WindowFullScreen()) {
      // In full screen the window is as large as its screen: a new size is another screen's. Screens come
      // in a few sizes, each drawing the game at a scale of its own (and its glyphs at their size).
      const auto& [w, h] = random.Pick(kScreenSizes);
      std::snprintf(text, sizeof text, "screen %dx%d", w, h);
      headless::Resize(w, h);
    } else if (roll < 97) {
      const bool design = random.Chance(40);
      const int w = design ? 617 : random.Between(0, 1400);
      const int h = design ? 266 : random.Between(0, 900);
      std::snprintf(text, sizeof text, "resize %dx%d", w, h);
      headless::Resize(w, h);
    } else {
      const bool refuse = random.Chance(25);
      std::snprintf(text, sizeof text, "timers %s", refuse ? "refused" : "granted");
      headless::RefuseTimers(refuse);
    }
    return text;
  }

  // A choice key counts for its side when that side has none yet since the opening.
  void Note(WORD key) {
    const KeyMeaning* m = Meaning(key);
    if (m == nullptr) return;
    std::optional<Choice>& side = m->left ? left : right;
    if (!side) side = m->choice;
  }
};

TEST(DuelpadSoak, RandomPlayKeepsScoresAndScreenConsistent) {
  const uint64_t games = soak::Games();
  const uint64_t seed = soak::Seed();
  headless::Session session("duelpad");
  duelpad::ResetProgramState();
  session.Start(duelpad::Form1);
  duelpad::TForm1* form = duelpad::Form1;
  Driver d(seed);
  // The headless screen keeps the storage of the largest size it has shown; showing the largest size the
  // run uses once, first, keeps that out of the heap comparison below.
  headless::Resize(1400, 900);
  headless::Resize(617, 266);

  uint64_t heap_after_warmup = 0;
  long rss_after_warmup = 0;
  size_t boxes_at_warmup = 0;
  size_t box_capacity_at_warmup = 0;
  const uint64_t warmup = std::min<uint64_t>(200, games / 2);
  uint64_t actions = 0;
  size_t boxes = 0;
  while (static_cast<uint64_t>(d.reveals) < games) {
    const bool running_before = form->Timer1->Enabled;
    const int32_t left_before = duelpad::Game.LeftScore, right_before = duelpad::Game.RightScore;
    const std::string action = d.Act();
    d.log.Add(action);
    ++actions;
    const auto where = [&] {
      return "seed " + std::to_string(seed) + ", game " + std::to_string(d.reveals) + ", action " +
             std::to_string(actions) + "; last actions:" + d.log.Text();
    };
    const bool running_after = form->Timer1->Enabled;

    // An opening: the timer went on. The keys captured before it no longer count.
    if (!running_before && running_after) {
      d.left.reset();
      d.right.reset();
    }
    // A new error box: only an opening refused a timer gives one.
    if (headless::ErrorBoxes().size() != boxes) {
      ASSERT_EQ(headless::ErrorBoxes().size(), boxes + 1) << where();
      ASSERT_EQ(headless::ErrorBoxes().back().text, "Not enough timers available.") << where();
      ASSERT_FALSE(running_after) << where();
      boxes = headless::ErrorBoxes().size();
      ++d.refused_openings;
    }
    // A reveal: the countdown ran out within this action.
    int expected_left = 0, expected_right = 0;
    if (running_before && !running_after) {
      ASSERT_EQ(duelpad::SignalPhase, 3) << where();
      ++d.reveals;
      if (d.left && d.right) {
        ++d.judged;
        const int verdict = Beats(*d.left, *d.right);
        if (verdict > 0) expected_left = 1;
        if (verdict < 0) expected_right = 1;
        if (verdict == 0) ++d.draws;
      }
    }
    d.left_wins += expected_left;
    d.right_wins += expected_right;
    // Each reveal is announced once, and nothing else is; the record is emptied so that it does not grow.
    ASSERT_EQ(headless::Announcements().size(), running_before && !running_after ? 1u : 0u) << where();
    headless::ClearAnnouncements();
    ASSERT_EQ(duelpad::Game.LeftScore - left_before, expected_left) << where();
    ASSERT_EQ(duelpad::Game.RightScore - right_before, expected_right) << where();
    ASSERT_EQ(duelpad::Game.LeftScore + duelpad::Game.RightScore, d.judged - d.draws) << where();
    ASSERT_LE(headless::TimersInUse(), 1) << where();
    ASSERT_TRUE(soak::ScreenMatchesFrame(form->ClientFrame())) << "the screen differs from the frame; " << where();

    if (static_cast<uint64_t>(d.reveals) == warmup && heap_after_warmup == 0) {
      ToTheDesignedWindow();
      heap_after_warmup = soak::HeapInUse();
      rss_after_warmup = soak::ResidentKb();
      boxes_at_warmup = headless::ErrorBoxes().size();
      box_capacity_at_warmup = headless::ErrorBoxes().capacity();
    }
  }
  ToTheDesignedWindow();
  const uint64_t heap_at_end = soak::HeapInUse();
  const long rss_at_end = soak::ResidentKb();
  // The headless backend keeps a record of every error box: the test's memory, not the program's. Its
  // growth is the vector's added capacity and each entry's text (28 characters and its end: one heap block of
  // 48 bytes in glibc, 29 bytes in the sanitizer's count).
  const uint64_t boxes_since_warmup = headless::ErrorBoxes().size() - boxes_at_warmup;
  const uint64_t record_growth = (headless::ErrorBoxes().capacity() - box_capacity_at_warmup) * sizeof(headless::ErrorBox) +
                                 48 * boxes_since_warmup;
  const int64_t program_growth =
      static_cast<int64_t>(heap_at_end) - static_cast<int64_t>(heap_after_warmup) - static_cast<int64_t>(record_growth);
  std::printf(
      "duelpad soak: seed %llu, %lld games (%lld judged, %lld draws, %lld refused openings), %llu actions, "
      "scores %d:%d\n  heap in use after warm-up %llu B, at the end %llu B, of which the error-box record at most "
      "%llu B: growth besides it %lld B; resident %ld kB, %ld kB\n",
      static_cast<unsigned long long>(seed), static_cast<long long>(d.reveals), static_cast<long long>(d.judged),
      static_cast<long long>(d.draws), static_cast<long long>(d.refused_openings),
      static_cast<unsigned long long>(actions), duelpad::Game.LeftScore, duelpad::Game.RightScore,
      static_cast<unsigned long long>(heap_after_warmup), static_cast<unsigned long long>(heap_at_end),
      static_cast<unsigned long long>(record_growth), static_cast<long long>(program_growth), rss_after_warmup,
      rss_at_end);
  // Nothing accumulates from game to game, within the limit soak::kHeapGrowthLimit explains.
  EXPECT_LE(program_growth, static_cast<int64_t>(soak::kHeapGrowthLimit))
      << boxes_since_warmup << " error boxes since the warm-up; a leak of "
      << soak::SmallestLeakCaught(games - warmup) << " bytes a game or more fails this run";

  // Escape ends the program at once, whatever state the run left it in.
  try {
    headless::PressKey(VK_ESCAPE);
    ADD_FAILURE() << "Escape did not end the program";
  } catch (const headless::Halted& halted) {
    EXPECT_EQ(halted.exit_code, 0);
  }
}

}  // namespace
