// End-to-end tests of the keyboard edition: the real program on a real X server, driven by XTEST key
// and button events as players would drive it, and checked by what its window shows on the screen.
//
// run_in_xvfb.sh runs this binary twice on a private Xvfb: first on the bare server, then with openbox
// managing it and E2E_WINDOW_MANAGER set. Each suite runs in the pass it belongs to and skips in the
// other.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "duelpad_screen.h"
#include "e2e_support.h"
#include "launched_program.h"
#include "x_desktop.h"

namespace e2e::duelpad {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kNoChangeWait = 1s;  // how long a window must stay unchanged to count as unchanged
// The countdown: each phase lasts 2.3 s, measured from the opening. A phase may show a little early by
// the poll's reckoning, never much; it may show late by the scheduling delays of a loaded machine.
constexpr double kPhaseSeconds = 2.3;
constexpr double kEarlySeconds = 0.25;
constexpr double kLateSeconds = 1.0;

std::string ProgramPath() {
  if (const char* path = std::getenv("E2E_DUELPAD"); path != nullptr && *path != '\0') return path;
  return DUELPAD_PROGRAM;
}

// One input a player gives: a key tapped, or a mouse button pressed and released at a client point.
struct Step {
  unsigned keycode = 0;
  unsigned button = 0;
  Point at;
};
Step Key(unsigned code) {
  return Step{code, 0, {}};
}
Step Press(unsigned button, Point at) {
  return Step{0, button, at};
}
std::ostream& operator<<(std::ostream& out, const Step& step) {
  if (step.keycode != 0) return out << "key " << step.keycode;
  return out << "button " << step.button << " at " << step.at;
}

// A named input, for the tables of tests that differ only in it.
struct NamedStep {
  const char* name;
  Step step;
};
void PrintTo(const NamedStep& named, std::ostream* out) {
  *out << named.name << " (" << named.step << ")";
}

// The colours the square took in one countdown, each with the seconds from the opening input to the
// poll that first saw it, and the window before the opening and after the reveal.
struct Countdown {
  std::vector<std::pair<Rgb, double>> colours;
  Picture before;
  Picture revealed;
};

std::string Describe(const Countdown& countdown) {
  std::ostringstream text;
  text << "square colours seen:";
  for (const auto& [colour, seconds] : countdown.colours) text << " " << colour << " at " << seconds << " s;";
  return text.str();
}

// What the reveal shows, and which score it changes.
struct Reveal {
  SideText left;
  SideText right;
  Sign sign;
  bool left_score_changes;
  bool right_score_changes;
  bool sides_alike;  // both sides show the same text (same word, or both marks): pixel-identical boxes
};

// Switches the keyboard layout with setxkbmap for the lifetime of the object, then returns to "us".
class KeyboardLayout {
 public:
  KeyboardLayout(Desktop& desktop, const std::string& layouts, unsigned group) : desktop_(desktop) {
    ok_ = Run("setxkbmap -layout " + layouts) && desktop_.LockGroup(group);
  }
  ~KeyboardLayout() {
    Run("setxkbmap -layout us");
    desktop_.LockGroup(0);
  }
  bool Ok() const { return ok_; }

 private:
  static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
  Desktop& desktop_;
  bool ok_ = false;
};

class DuelpadTest : public ProgramTest {
 protected:
  // Starts the program and waits until its window shows the start screen and has the keyboard.
  void StartProgram() {
    program_ = std::make_unique<LaunchedProgram>(ProgramPath());
    ASSERT_TRUE(program_->Started()) << "cannot start " << ProgramPath();
    ASSERT_NO_FATAL_FAILURE(FindWindow([&] { return desktop_->PixelAt(window_, kSquareCentre) == kBlue; },
                                       "the start screen's blue square", kRestingPoint));
  }

  std::optional<Rgb> SquareColour() { return desktop_->PixelAt(window_, kSquareCentre); }

  bool SquareTurns(Rgb colour, std::chrono::milliseconds timeout) {
    return PollUntil([&] { return SquareColour() == colour; }, timeout);
  }

  void Do(const Step& step) {
    if (step.keycode != 0) {
      desktop_->TapKey(step.keycode);
    } else {
      desktop_->Click(window_, step.at, step.button);
    }
  }

  // Opens a game with `opening`, gives `after_opening` at once and `after_yellow` as soon as the square
  // is seen yellow, and follows the square's centre until it is blue again and the reveal has settled.
  Countdown PlayGame(const Step& opening, const std::vector<Step>& after_opening,
                     const std::vector<Step>& after_yellow) {
    Countdown countdown;
    countdown.before = SettledPicture();
    const auto start = Clock::now();
    Do(opening);
    for (const Step& step : after_opening) Do(step);
    bool yellow_seen = false;
    const auto deadline = start + std::chrono::duration<double>(3 * kPhaseSeconds + 3 * kLateSeconds + 5);
    while (Clock::now() < deadline) {
      const std::optional<Rgb> colour = SquareColour();
      if (!colour) break;  // the window is gone
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      // The square is still blue until the opening input has been handled.
      const bool opened = !countdown.colours.empty();
      if ((opened || *colour != kBlue) && (!opened || countdown.colours.back().first != *colour)) {
        countdown.colours.emplace_back(*colour, seconds);
      }
      if (*colour == kYellow && !yellow_seen) {
        yellow_seen = true;
        for (const Step& step : after_yellow) Do(step);
      }
      if (opened && *colour == kBlue) break;
      std::this_thread::sleep_for(10ms);
    }
    countdown.revealed = SettledPicture();
    return countdown;
  }

  // The square goes green at once, yellow at 2.3 s, red at 4.6 s and blue at 6.9 s, in this order and
  // with no other colour between.
  void ExpectCountdown(const Countdown& countdown) {
    std::vector<Rgb> seen;
    for (const auto& entry : countdown.colours) seen.push_back(entry.first);
    ASSERT_EQ(seen, (std::vector<Rgb>{kGreen, kYellow, kRed, kBlue})) << Describe(countdown);
    EXPECT_LT(countdown.colours[0].second, kLateSeconds)
        << "green did not show at once; " << Describe(countdown);
    for (int phase = 1; phase <= 3; ++phase) {
      const double due = phase * kPhaseSeconds;
      EXPECT_GE(countdown.colours[phase].second, due - kEarlySeconds)
          << countdown.colours[phase].first << " came early; " << Describe(countdown);
      EXPECT_LE(countdown.colours[phase].second, due + kLateSeconds)
          << countdown.colours[phase].first << " came late; " << Describe(countdown);
    }
  }

  void ExpectReveal(const Countdown& countdown, const Reveal& expected) {
    const Picture& before = countdown.before;
    const Picture& after = countdown.revealed;
    ASSERT_EQ(before.Width(), kClientWidth) << "no picture of the window before the opening";
    ASSERT_EQ(after.Width(), kClientWidth) << "no picture of the window after the reveal";
    int left_x = 0, right_x = 0;
    EXPECT_EQ(ReadSideText(after, false, &left_x), expected.left) << "left text starts at x " << left_x;
    EXPECT_EQ(ReadSideText(after, true, &right_x), expected.right) << "right text starts at x " << right_x;
    EXPECT_EQ(ReadSign(after), expected.sign);
    if (expected.left != SideText::kNothing && expected.right != SideText::kNothing) {
      EXPECT_EQ(after.SameArea(kLeftText, {kRightText.left, kRightText.top}), expected.sides_alike)
          << (expected.sides_alike ? "both sides should show the same text"
                                   : "the two sides should show different texts");
    }
    // The scores stay in green; the one of the winner shows another digit.
    EXPECT_GT(after.Count(kLeftScore, kGreen), 20);
    EXPECT_GT(after.Count(kRightScore, kGreen), 20);
    EXPECT_EQ(after.Mask(kLeftScore, kGreen) != before.Mask(kLeftScore, kGreen), expected.left_score_changes)
        << "left score";
    EXPECT_EQ(after.Mask(kRightScore, kGreen) != before.Mask(kRightScore, kGreen),
              expected.right_score_changes)
        << "right score";
    for (const Point corner : {Point{250, 50}, Point{349, 50}, Point{250, 149}, Point{349, 149}}) {
      EXPECT_EQ(after.At(corner.x, corner.y), kBlue) << "square corner " << corner;
    }
  }

};

// ---- The start screen ---------------------------------------------------------------------------

using DuelpadStartTest = DuelpadTest;

TEST_F(DuelpadStartTest, WindowHasTheDesignedCaptionSizeAndPlace) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const auto caption = desktop_->TextProperty(window_, "_NET_WM_NAME");
  ASSERT_TRUE(caption) << "no _NET_WM_NAME";
  EXPECT_EQ(*caption, kCaption);
  EXPECT_EQ(CodePoints(*caption), 35u);
  // The legacy title reads right too, trailing spaces included, for readers of WM_NAME alone.
  EXPECT_EQ(XpropWmName(window_), "WM_NAME(COMPOUND_TEXT) = \"" + kCaption + "\"\n");
  const auto placement = desktop_->PlacementOf(window_);
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->width, kClientWidth);
  EXPECT_EQ(placement->height, kClientHeight);
  // Without a window manager there is no frame: the client area itself is at the designed corner.
  EXPECT_EQ(placement->client, kDesignedCorner);
  EXPECT_EQ(placement->outer, kDesignedCorner);
}

TEST_F(DuelpadStartTest, ShowsBlueSquareScoresTitleAndLegend) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const Picture picture = SettledPicture();
  ASSERT_EQ(picture.Width(), kClientWidth);
  ASSERT_EQ(picture.Height(), kClientHeight);
  struct Row {
    const char* what;
    Point at;
    Rgb colour;
  };
  const Row rows[] = {
      {"top-left corner of the client area", {0, 0}, kBackground},
      {"top-right corner", {kClientWidth - 1, 0}, kBackground},
      {"bottom-left corner", {0, kClientHeight - 1}, kBackground},
      {"bottom-right corner", {kClientWidth - 1, kClientHeight - 1}, kBackground},
      {"empty middle left", {100, 170}, kBackground},
      {"empty middle right", {500, 170}, kBackground},
      {"square, top-left", {250, 50}, kBlue},
      {"square, top-right", {349, 50}, kBlue},
      {"square, bottom-left", {250, 149}, kBlue},
      {"square, bottom-right", {349, 149}, kBlue},
      {"square, centre", kSquareCentre, kBlue},
      {"left of the square", {249, 100}, kBackground},
      {"right of the square", {350, 100}, kBackground},
      {"above the square", {300, 49}, kBackground},
      {"below the square", {300, 150}, kBackground},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(picture.At(row.at.x, row.at.y), row.colour) << row.what << " at " << row.at;
  }
  // Green digits in both score boxes, black text in the title and the legend, nothing navy yet.
  struct Text {
    const char* what;
    Box box;
    Rgb colour;
  };
  const Text texts[] = {
      {"left score", kLeftScore, kGreen},
      {"right score", kRightScore, kGreen},
      {"title", kTitleArea, kBlack},
      {"key legend", kLegend, kBlack},
  };
  for (const Text& text : texts) {
    EXPECT_GT(picture.Count(text.box, text.colour), 20) << text.what << " (" << text.box << ")";
  }
  const Box whole{0, 0, kClientWidth, kClientHeight};
  EXPECT_EQ(picture.Count(whole, kGreen),
            picture.Count(kLeftScore, kGreen) + picture.Count(kRightScore, kGreen))
      << "green outside the score boxes";
  EXPECT_EQ(picture.Count(whole, kNavy), 0);
  // The two scores are both "0": the same digit in the same place of their boxes.
  const auto left_digit = picture.Extent(kLeftScore, kGreen);
  const auto right_digit = picture.Extent(kRightScore, kGreen);
  ASSERT_TRUE(left_digit && right_digit);
  EXPECT_EQ(left_digit->Width(), right_digit->Width());
  EXPECT_EQ(left_digit->Height(), right_digit->Height());
  EXPECT_TRUE(picture.SameArea(*left_digit, {right_digit->left, right_digit->top}));
}

// The window shows the same again after other windows covered it, wholly or in part.
struct Cover {
  const char* name;
  Box client_box;
};
void PrintTo(const Cover& cover, std::ostream* out) {
  *out << cover.name << " (" << cover.client_box << ")";
}

class DuelpadRepaintTest : public DuelpadTest, public ::testing::WithParamInterface<Cover> {};

TEST_P(DuelpadRepaintTest, RestoresTheStartScreenAfterBeingCovered) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const Picture before = SettledPicture();
  const Box client_box = GetParam().client_box;
  const Box screen_box{client_box.left + kDesignedCorner.x, client_box.top + kDesignedCorner.y,
                       client_box.right + kDesignedCorner.x, client_box.bottom + kDesignedCorner.y};
  constexpr Rgb kMagenta{255, 0, 255};
  const Window cover = desktop_->CreateCover(screen_box, kMagenta);
  const Point inside{(client_box.left + client_box.right) / 2, (client_box.top + client_box.bottom) / 2};
  const bool covered =
      PollUntil([&] { return desktop_->PixelAt(window_, inside) == kMagenta; }, kReactionTimeout);
  desktop_->DestroyCover(cover);
  ASSERT_TRUE(covered) << "the cover never showed";
  Picture after;
  const bool restored = PollUntil(
      [&] {
        after = desktop_->Capture(window_);
        return after == before;
      },
      kReactionTimeout);
  last_picture_ = after;
  if (!restored && !after.Empty()) {
    int differing = 0;
    for (int y = 0; y < after.Height(); ++y) {
      for (int x = 0; x < after.Width(); ++x) differing += after.At(x, y) != before.At(x, y);
    }
    ADD_FAILURE() << differing << " pixels differ from the start screen after the cover went away";
  }
  EXPECT_TRUE(restored);
}

INSTANTIATE_TEST_SUITE_P(Covers, DuelpadRepaintTest,
                         ::testing::Values(Cover{"WholeWindow", Box{0, 0, kClientWidth, kClientHeight}},
                                           Cover{"SquareAndRightScore", Box{280, 0, kClientWidth, 130}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only what was covered is erased and repainted, in any state, with or without a window manager.
class DuelpadPartialRepaintTest : public DuelpadTest {
 protected:
  bool RunsInBothPasses() const override { return true; }

  // Whether two pictures agree everywhere outside the boxes `except`.
  static bool SameOutside(const Picture& a, const Picture& b, const std::vector<Box>& except) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) {
        bool skipped = false;
        for (const Box& box : except) skipped = skipped || (x >= box.left && x < box.right && y >= box.top && y < box.bottom);
        if (!skipped && a.At(x, y) != b.At(x, y)) return false;
      }
    }
    return true;
  }
};

// A not-moved game marks both sides; a small cover near the bottom-right corner, far from both marks,
// leaves them, and the window shows exactly what it showed before.
TEST_F(DuelpadPartialRepaintTest, CoverFarFromTheMarksKeepsThem) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const Countdown game = PlayGame(Key(keycode::kReturn), {}, {});
  ASSERT_EQ(ReadSideText(game.revealed, false), SideText::kNotMoved);
  ASSERT_EQ(ReadSideText(game.revealed, true), SideText::kNotMoved);
  bool covered = false;
  const Picture after = CoverAndUncover(*desktop_, window_, {570, 230, 610, 260}, &covered);
  last_picture_ = after;
  ASSERT_TRUE(covered) << "the cover never showed";
  EXPECT_EQ(ReadSideText(after, false), SideText::kNotMoved);
  EXPECT_EQ(ReadSideText(after, true), SideText::kNotMoved);
  EXPECT_TRUE(after == game.revealed) << "the window changed beyond repainting the covered part as it was";
}

// During a countdown a cover far from the square repaints only its own part: the square keeps the phase
// colour (a repaint of it would turn it blue) and no text cell outside the cover changes.
TEST_F(DuelpadPartialRepaintTest, CoverDuringACountdownRepaintsOnlyTheCoveredPart) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  Do(Key(keycode::kReturn));
  ASSERT_TRUE(SquareTurns(kGreen, kReactionTimeout));
  const Picture opened = SettledPicture();
  const Box cover{5, 236, 55, 261};
  bool covered = false;
  const Picture after = CoverAndUncover(*desktop_, window_, cover, &covered);
  last_picture_ = after;
  ASSERT_TRUE(covered) << "the cover never showed";
  // The square may have gone on to yellow meanwhile, never to blue before its time.
  EXPECT_NE(after.At(kSquareCentre.x, kSquareCentre.y), kBlue);
  EXPECT_TRUE(SameOutside(opened, after, {cover, kSquare})) << "a part that was not covered changed";
}

// Made narrower the window shows the frame's left part; made wide again it repaints only the strip that
// comes back: the left mark, which only the reveal drew, stays, and the right one is gone.
TEST_F(DuelpadPartialRepaintTest, ShrinkThenGrowShowsWhatTheFrameHolds) {
  constexpr int kNarrow = 300;
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  if (Managed()) {
    // Resized once the window manager has put it in its place, which it does by moving it.
    ASSERT_TRUE(WaitForCorner(*desktop_, window_, kDesignedCorner, kWindowTimeout));
  }
  const Countdown game = PlayGame(Key(keycode::kReturn), {}, {});
  ASSERT_EQ(ReadSideText(game.revealed, true), SideText::kNotMoved);
  desktop_->ResizeClient(window_, kNarrow, kClientHeight);
  Picture kept(kNarrow, kClientHeight);
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kNarrow; ++x) kept.Set(x, y, game.revealed.At(x, y));
  }
  Picture narrow;
  const bool shrunk = PollUntil(
      [&] {
        narrow = desktop_->Capture(window_);
        return narrow == kept;
      },
      kReactionTimeout);
  last_picture_ = narrow;
  ASSERT_TRUE(shrunk) << "the narrow window does not show the frame's left part (width " << narrow.Width() << ")";
  desktop_->ResizeClient(window_, kClientWidth, kClientHeight);
  ASSERT_TRUE(PollUntil([&] { return desktop_->Capture(window_).Width() == kClientWidth; }, kReactionTimeout));
  ASSERT_TRUE(PollUntil([&] { return desktop_->Capture(window_).Count(kRightScore, kGreen) > 20; }, kReactionTimeout))
      << "the strip that came back was not repainted";
  const Picture wide = SettledPicture();
  EXPECT_TRUE(SameOutside(game.revealed, wide, {{kNarrow, 0, kClientWidth, kClientHeight}}))
      << "the part the window kept changed";
  EXPECT_EQ(ReadSideText(wide, false), SideText::kNotMoved) << "the reveal's left mark";
  EXPECT_EQ(ReadSideText(wide, true), SideText::kNothing) << "the repaint does not draw the marks";
  for (const Point corner : {Point{250, 50}, Point{349, 50}, Point{250, 149}, Point{349, 149}}) {
    EXPECT_EQ(wide.At(corner.x, corner.y), kBlue) << "square corner " << corner;
  }
  EXPECT_EQ(wide.Mask(kRightScore, kGreen), game.revealed.Mask(kRightScore, kGreen)) << "the right score";
}

// ---- Opening a game -----------------------------------------------------------------------------

class DuelpadOpeningTest : public DuelpadTest, public ::testing::WithParamInterface<NamedStep> {};

TEST_P(DuelpadOpeningTest, TurnsTheSquareGreenAndKeepsTheRestOfTheWindow) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  Do(GetParam().step);
  ASSERT_TRUE(SquareTurns(kGreen, kReactionTimeout)) << "after " << GetParam().step;
  const Picture picture = SettledPicture();
  EXPECT_EQ(picture.Count(kSquare, kGreen), kSquare.Width() * kSquare.Height())
      << "the whole square is green";
  EXPECT_GT(picture.Count(kTitleArea, kBlack), 20) << "title";
  EXPECT_GT(picture.Count(kLegend, kBlack), 20) << "key legend";
  EXPECT_GT(picture.Count(kLeftScore, kGreen), 20) << "left score";
  EXPECT_GT(picture.Count(kRightScore, kGreen), 20) << "right score";
}

// The press area's bounds are 216..393 and 4..41, both ends included; every button opens.
INSTANTIATE_TEST_SUITE_P(Inputs, DuelpadOpeningTest,
                         ::testing::Values(NamedStep{"ReturnKey", Key(keycode::kReturn)},
                                           NamedStep{"LeftButtonTopLeftCorner", Press(1, {216, 4})},
                                           NamedStep{"MiddleButtonBottomRightCorner", Press(2, {393, 41})},
                                           NamedStep{"RightButtonInTheMiddle", Press(3, {300, 20})}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DuelpadOpeningTest, PressesJustOutsideTheTitleAndOtherKeysDoNotOpen) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const Step ignored[] = {
      Press(1, {215, 20}),
      Press(1, {394, 20}),
      Press(1, {300, 3}),
      Press(1, {300, 42}),
      Press(3, {300, 100}),  // on the square
      Key(65),               // space
      Key(10),               // the top-row 1, which is no choice key and opens nothing
      Key(keycode::kZ),
      Key(keycode::kKeypad3),
  };
  for (const Step& step : ignored) Do(step);
  desktop_->MovePointer(window_, kRestingPoint);
  EXPECT_FALSE(PollUntil([&] { return SquareColour() != kBlue; }, kNoChangeWait))
      << "the square changed to " << SquareColour().value_or(Rgb{});
  // The program is alive and still takes an opening.
  Do(Key(keycode::kReturn));
  EXPECT_TRUE(SquareTurns(kGreen, kReactionTimeout));
}

// ---- Ending the program -------------------------------------------------------------------------

enum class Ending { kEscape, kCloseMessage };

struct EndingCase {
  const char* name;
  bool during_countdown;
  Ending ending;
};

void PrintTo(const EndingCase& ending, std::ostream* out) {
  *out << ending.name;
}

class DuelpadEndingTest : public DuelpadTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DuelpadEndingTest, EndsWithExitCodeZero) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  if (GetParam().during_countdown) {
    Do(Key(keycode::kReturn));
    ASSERT_TRUE(SquareTurns(kGreen, kReactionTimeout));
  }
  if (GetParam().ending == Ending::kEscape) {
    desktop_->TapKey(keycode::kEscape);
  } else {
    desktop_->SendDeleteWindow(window_);
  }
  const auto status = program_->WaitForExit(kExitTimeout);
  ASSERT_TRUE(status) << "the program still runs";
  EXPECT_TRUE(status->CleanExit()) << status->Describe();
}

INSTANTIATE_TEST_SUITE_P(Ways, DuelpadEndingTest,
                         ::testing::Values(EndingCase{"EscapeAtStart", false, Ending::kEscape},
                                           EndingCase{"EscapeDuringCountdown", true, Ending::kEscape},
                                           EndingCase{"CloseMessageAtStart", false, Ending::kCloseMessage},
                                           EndingCase{"CloseMessageDuringCountdown", true,
                                                      Ending::kCloseMessage}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Whole games --------------------------------------------------------------------------------

struct GameCase {
  const char* name;
  const char* layouts;  // for setxkbmap -layout
  unsigned group;       // the locked group: 1 selects the second of the layouts
  bool num_lock;
  std::vector<Step> before_opening;
  Step opening;
  std::vector<Step> after_opening;
  std::vector<Step> after_yellow;
  Reveal reveal;
};

void PrintTo(const GameCase& game, std::ostream* out) {
  *out << game.name;
}

class DuelpadGameTest : public DuelpadTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(DuelpadGameTest, CountsDownAndReveals) {
  const GameCase& game = GetParam();
  const KeyboardLayout layout(*desktop_, game.layouts, game.group);
  ASSERT_TRUE(layout.Ok()) << "cannot switch to the layouts " << game.layouts << ", group " << game.group;
  ASSERT_TRUE(desktop_->SetNumLock(game.num_lock));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  for (const Step& step : game.before_opening) Do(step);
  const Countdown countdown = PlayGame(game.opening, game.after_opening, game.after_yellow);
  ExpectCountdown(countdown);
  ExpectReveal(countdown, game.reveal);
}

using keycode::kC;
using keycode::kKeypad1;
using keycode::kKeypad2;
using keycode::kKeypad3;
using keycode::kReturn;
using keycode::kX;
using keycode::kZ;
constexpr Point kTitleMiddle{300, 20};

INSTANTIATE_TEST_SUITE_P(
    Games, DuelpadGameTest,
    ::testing::Values(
        // Num Lock off: keypad 3 sends Page Down. The second key of each player (scissors for both, which
        // would give "=") and a second Enter during the countdown change nothing.
        GameCase{"RockAgainstPaperFirstKeysCount",
                 "us",
                 0,
                 false,
                 {},
                 Key(kReturn),
                 {Key(kZ), Key(kKeypad3), Key(kX), Key(kKeypad2)},
                 {Key(kReturn)},
                 Reveal{SideText::kWord, SideText::kWord, Sign::kLess, false, true, false}},
        // Keys given before the opening are forgotten by it; a second press in the title does not
        // restart the countdown.
        GameCase{"MouseOpenedNobodyMoves",
                 "us",
                 0,
                 false,
                 {Key(kZ), Key(kKeypad1)},
                 Press(1, kTitleMiddle),
                 {},
                 {Press(1, kTitleMiddle)},
                 Reveal{SideText::kNotMoved, SideText::kNotMoved, Sign::kNone, false, false, true}},
        // Z gives a Cyrillic letter under the Russian layout and still counts by its place.
        GameCase{"RussianLayoutRockAgainstRock",
                 "ru",
                 0,
                 false,
                 {},
                 Key(kReturn),
                 {Key(kZ), Key(kKeypad1)},
                 {},
                 Reveal{SideText::kWord, SideText::kWord, Sign::kEqual, false, false, true}},
        // Num Lock on: keypad 2 is the digit key itself. The right player chooses late, during yellow.
        GameCase{"NumLockOnRockAgainstScissorsChosenLate",
                 "us",
                 0,
                 true,
                 {},
                 Key(kReturn),
                 {Key(kZ)},
                 {Key(kKeypad2)},
                 Reveal{SideText::kWord, SideText::kWord, Sign::kGreater, true, false, false}},
        // The Russian layout as the second group of two, switched to; the separate Page Down key counts
        // as keypad 3.
        GameCase{"SecondGroupRussianScissorsAgainstPaperByPageDownKey",
                 "us,ru",
                 1,
                 false,
                 {},
                 Press(3, {393, 41}),
                 {Key(kX), Key(keycode::kPageDown)},
                 {},
                 Reveal{SideText::kWord, SideText::kWord, Sign::kGreater, true, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

using DuelpadGameSequenceTest = DuelpadTest;

// Two games in one run: the second opening clears the first reveal and both players' keys, and the
// countdown runs again in full.
TEST_F(DuelpadGameSequenceTest, SecondGameStartsAfresh) {
  ASSERT_TRUE(desktop_->SetNumLock(false));
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const Countdown first = PlayGame(Press(2, {216, 4}), {Key(kC)}, {});
  ExpectCountdown(first);
  ExpectReveal(first, Reveal{SideText::kNothing, SideText::kNotMoved, Sign::kNone, false, false, false});
  const Countdown second = PlayGame(Key(kReturn), {Key(kKeypad1)}, {});
  ExpectCountdown(second);
  ExpectReveal(second, Reveal{SideText::kNotMoved, SideText::kNothing, Sign::kNone, false, false, false});
}

// ---- Under a window manager ---------------------------------------------------------------------

class DuelpadWindowManagerTest : public DuelpadTest {
 protected:
  bool NeedsWindowManager() const override { return true; }
};

TEST_F(DuelpadWindowManagerTest, FrameCornerIsAtTheDesignedPlace) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const auto placement = WaitForCorner(*desktop_, window_, kDesignedCorner, kWindowTimeout);
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->outer, kDesignedCorner) << "client area at " << placement->client;
  EXPECT_EQ(placement->width, kClientWidth);
  EXPECT_EQ(placement->height, kClientHeight);
  // The client area sits inside the frame by the frame's left and top extents.
  const auto extents = desktop_->CardinalProperty(window_, "_NET_FRAME_EXTENTS");
  ASSERT_TRUE(extents && extents->size() == 4) << "no _NET_FRAME_EXTENTS";
  EXPECT_GT((*extents)[2], 0) << "the manager gave the window no title bar";
  EXPECT_EQ(placement->client,
            (Point{placement->outer.x + int((*extents)[0]), placement->outer.y + int((*extents)[2])}));
  // Still the start screen after the move.
  EXPECT_EQ(SquareColour(), kBlue);
}

struct WindowManagerEnding {
  const char* name;
  bool alt_f4;  // the manager's close key; otherwise the close message a close button sends
};

void PrintTo(const WindowManagerEnding& ending, std::ostream* out) {
  *out << ending.name;
}

class DuelpadWindowManagerEndingTest : public DuelpadWindowManagerTest,
                                       public ::testing::WithParamInterface<WindowManagerEnding> {};

TEST_P(DuelpadWindowManagerEndingTest, ClosingEndsWithExitCodeZero) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  if (GetParam().alt_f4) {
    desktop_->PressKey(keycode::kLeftAlt);
    desktop_->TapKey(keycode::kF4);
    desktop_->ReleaseKey(keycode::kLeftAlt);
  } else {
    desktop_->SendDeleteWindow(window_);
  }
  const auto status = program_->WaitForExit(kExitTimeout);
  ASSERT_TRUE(status) << "the program still runs";
  EXPECT_TRUE(status->CleanExit()) << status->Describe();
}

INSTANTIATE_TEST_SUITE_P(Ways, DuelpadWindowManagerEndingTest,
                         ::testing::Values(WindowManagerEnding{"AltF4", true},
                                           WindowManagerEnding{"CloseMessage", false}),
                         [](const auto& info) { return std::string(info.param.name); });

class DuelpadWindowManagerInputTest : public DuelpadWindowManagerTest,
                                      public ::testing::WithParamInterface<NamedStep> {};

// Keys reach the window the manager focused; a press in the title area of the framed, moved window
// lands at the right client point.
TEST_P(DuelpadWindowManagerInputTest, OpensAGame) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  const auto placement = WaitForCorner(*desktop_, window_, kDesignedCorner, kWindowTimeout);
  ASSERT_TRUE(placement && placement->outer == kDesignedCorner) << "the window was not moved to its place";
  Do(GetParam().step);
  EXPECT_TRUE(SquareTurns(kGreen, kReactionTimeout)) << "after " << GetParam().step;
}

INSTANTIATE_TEST_SUITE_P(Inputs, DuelpadWindowManagerInputTest,
                         ::testing::Values(NamedStep{"ReturnKey", Key(keycode::kReturn)},
                                           NamedStep{"LeftButtonInTheTitle", Press(1, {300, 20})}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Losing the display -------------------------------------------------------------------------

struct DisplayLossCase {
  const char* name;
  bool during_countdown;
};
void PrintTo(const DisplayLossCase& loss, std::ostream* out) {
  *out << loss.name;
}

class DuelpadDisplayLossTest : public DuelpadTest, public ::testing::WithParamInterface<DisplayLossCase> {};

// The X server goes away, idle or in the middle of a countdown: the program ends at once, with a message
// and a failing exit code, every time.
TEST_P(DuelpadDisplayLossTest, EndsAtOnceWhenTheDisplayGoes) {
  ExpectEndOnLostDisplay(
      ProgramPath(), {}, "duelpad",
      [&](Desktop& desktop, Window window) {
        const auto square = [&] { return desktop.PixelAt(window, kSquareCentre); };
        if (!PollUntil([&] { return square() == kBlue; }, kWindowTimeout)) return false;
        if (!GetParam().during_countdown) return true;
        // Without a window manager the window takes the keyboard as it shows.
        desktop.TapKey(keycode::kReturn);
        return PollUntil([&] { return square() == kGreen; }, kReactionTimeout);
      },
      3);
}

INSTANTIATE_TEST_SUITE_P(States, DuelpadDisplayLossTest,
                         ::testing::Values(DisplayLossCase{"Idle", false}, DisplayLossCase{"DuringCountdown", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e::duelpad
