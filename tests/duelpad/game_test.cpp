// The keyboard game cycle: opening, countdown, capture of the players' keys and the reveal.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "rules/labels.h"
#include "tests/duelpad/duelpad_fixture.h"

namespace duelpad_test {
namespace {

using testing_support::AllPixels;
using testing_support::CountPixels;

const AnsiString kNotMoved = Utf8ToAnsi("НЕ СХОДИЛ");

struct GameFixture : DuelpadFixture {
  GameFixture() { Start(); }
  // Opens a game, presses the keys, and lets the countdown run to a millisecond before the reveal.
  void PlayUpToTheReveal(const std::vector<WORD>& keys) {
    headless::PressKey(VK_RETURN);
    for (const WORD key : keys) headless::PressKey(key);
    headless::Advance(6899);
  }
  // The same, and the reveal.
  void PlayGame(const std::vector<WORD>& keys) {
    PlayUpToTheReveal(keys);
    headless::Advance(1);
  }
  int NavyIn(const Rect& box) const { return CountPixels(Screen(), box, kNavy); }
};

// --- What reaches the screen ---

// Every pixel the program changed is shown, step by step through a whole game and the next opening; and an
// opening, which clears the window and draws its texts again, pushes only the rows it changed.
TEST_F(GameFixture, EveryStepShowsAllItChangedAndAnOpeningOnlyWhatItChanged) {
  const Frame& frame = duelpad::Form1->ClientFrame();
  const auto shows_the_frame = [&](const char* step) {
    ASSERT_EQ(Screen().Width(), frame.Width());
    for (int y = 0; y < frame.Height(); ++y) {
      for (int x = 0; x < frame.Width(); ++x) {
        ASSERT_EQ(Screen().At(x, y), frame.At(x, y)) << step << ": not shown at " << x << ", " << y;
      }
    }
  };
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"opening", [] { headless::PressKey(VK_RETURN); }},
      {"left key", [] { headless::PressKey('A'); }},
      {"right key", [] { headless::PressKey(VK_NUMPAD1); }},
      {"yellow", [] { headless::Advance(2300); }},
      {"red", [] { headless::Advance(2300); }},
      {"reveal", [] { headless::Advance(2300); }},
      {"next opening", [] { headless::PressKey(VK_RETURN); }},
      {"its countdown", [] { headless::Advance(6900); }},
  };
  for (const auto& [name, step] : steps) {
    step();
    ASSERT_NO_FATAL_FAILURE(shows_the_frame(name));
    if (std::string(name) == "opening") {
      // The square and the texts the clear wiped; not the rows between the square and the legend, which
      // the opening leaves as they were.
      EXPECT_TRUE(headless::LastPresented().Contains(300, 100));
      EXPECT_FALSE(headless::LastPresented().Contains(300, 190));
    }
  }
}

// --- The reveal's four outcomes ---

struct Outcome {
  const char* name;
  std::vector<WORD> keys;
  bool left_mark, right_mark;  // "НЕ СХОДИЛ" on that side
  const char *left_label, *right_label, *sign;
  int left_score, right_score;
  const char* announced;  // what the reveal says in words: only the sides it shows
};

TEST_F(GameFixture, TheFourOutcomesOfAReveal) {
  const Outcome outcomes[] = {
      {"nobody", {}, true, true, "", "", "", 0, 0,
       "Слева НЕ СХОДИЛ, справа НЕ СХОДИЛ. Игра не засчитана. Счёт: левый 0, правый 0."},
      {"left only", {'Z'}, false, true, "", "", "", 0, 0,
       "Справа НЕ СХОДИЛ. Игра не засчитана. Счёт: левый 0, правый 0."},
      {"right only", {VK_NUMPAD3}, true, false, "", "", "", 0, 0,
       "Слева НЕ СХОДИЛ. Игра не засчитана. Счёт: левый 0, правый 0."},
      {"both", {'Z', VK_NEXT}, false, false, "  КАМЕНЬ", "  БУМАГА", "<", 0, 1,
       "Слева КАМЕНЬ, справа БУМАГА. Выиграл правый игрок. Счёт: левый 0, правый 1."},
  };
  for (const Outcome& o : outcomes) {
    headless::Session s("duelpad");
    duelpad::ResetProgramState();
    Start();
    PlayUpToTheReveal(o.keys);
    EXPECT_TRUE(headless::Announcements().empty()) << o.name << ": told before the reveal";
    const Frame before = Screen();
    headless::Advance(1);
    EXPECT_EQ(headless::Announcements(), std::vector<std::string>{o.announced}) << o.name;
    // The screen is the one before with the square blue and, in navy on the face colour, the marks or both
    // words and the sign, and the scores of a judged game drawn on it: nothing else.
    Frame expected = before;
    expected.Fill({250, 50, 350, 150}, kBlue);
    const auto draw = [&](int x, int y, int size, TColor colour, const AnsiString& text) {
      testing_support::DrawText(expected, x, y, size, colour, clBtnFace, text);
    };
    if (o.left_mark) draw(30, 100, 26, clNavy, kNotMoved);
    if (o.right_mark) draw(370, 100, 26, clNavy, kNotMoved);
    if (*o.sign) {
      draw(40, 100, 26, clNavy, Utf8ToAnsi(o.left_label));
      draw(380, 100, 26, clNavy, Utf8ToAnsi(o.right_label));
      draw(270, 160, 54, clNavy, o.sign);
      draw(20, 5, 36, clGreen, IntToStr(o.left_score));
      draw(550, 5, 36, clGreen, IntToStr(o.right_score));
    }
    std::string difference;
    EXPECT_TRUE(testing_support::SameFrames(Screen(), expected, &difference)) << o.name << ": " << difference;
    EXPECT_EQ(AnsiToUtf8(duelpad::Game.LeftLabel), o.left_label) << o.name;
    EXPECT_EQ(AnsiToUtf8(duelpad::Game.RightLabel), o.right_label) << o.name;
    EXPECT_EQ(duelpad::Game.ResultSign, o.sign) << o.name;
    EXPECT_EQ(duelpad::Game.LeftScore, o.left_score) << o.name;
    EXPECT_EQ(duelpad::Game.RightScore, o.right_score) << o.name;
    EXPECT_FALSE(duelpad::Form1->Timer1->Enabled) << o.name;
    EXPECT_EQ(duelpad::SignalPhase, 3) << o.name;

    // The reveal leaves the brush in the face colour: the next repaint's text cells take it.
    headless::Expose();
    EXPECT_TRUE(ShowsText(217, 5, 20, clBlack, clBtnFace, duelpad::TitleText())) << o.name;
  }
}

// --- Keys ---

TEST_F(GameFixture, EveryChoiceKeyReachesItsCodeInEitherNumLockState) {
  struct KeyCase {
    WORD key;
    bool left;
    rules::ChoiceCode code;
  };
  const KeyCase cases[] = {
      {'Z', true, 1},          {'X', true, 2},       {'C', true, 3},
      {VK_NUMPAD1, false, 4},  {VK_END, false, 4},   {VK_NUMPAD2, false, 5},
      {VK_DOWN, false, 5},     {VK_NUMPAD3, false, 6}, {VK_NEXT, false, 6},
  };
  for (const KeyCase& c : cases) {
    headless::PressKey(VK_RETURN);
    headless::PressKey(c.key);
    EXPECT_EQ(c.left ? duelpad::Game.LeftChoice : duelpad::Game.RightChoice, c.code) << c.key;
    EXPECT_EQ(c.left ? duelpad::Game.RightChoice : duelpad::Game.LeftChoice, 0) << c.key;
    headless::Advance(6900);
  }
}

TEST_F(GameFixture, OnlyEachPlayersFirstKeyCountsAndOtherKeysDoNothing) {
  headless::PressKey(VK_RETURN);
  TakeSteps();
  for (const WORD key : {WORD('Z'), WORD('C'), WORD('X'), WORD(VK_NUMPAD2), WORD(VK_NUMPAD3), WORD(VK_NEXT),
                         WORD('1'), WORD('3'), WORD('A'), WORD(VK_SPACE), WORD(VK_RETURN)}) {
    headless::PressKey(key);
  }
  EXPECT_TRUE(TakeSteps().empty()) << "taking a key draws nothing";
  EXPECT_EQ(duelpad::LeftKey, 'Z');
  EXPECT_EQ(duelpad::RightKey, VK_NUMPAD2);
  headless::Advance(6900);
  EXPECT_EQ(duelpad::Game.ResultSign, ">");  // rock beats scissors
  EXPECT_EQ(duelpad::Game.LeftScore, 1);
}

TEST_F(GameFixture, KeysBeforeAnOpeningOrAfterARevealCountForNoGame) {
  headless::PressKey('C');  // before any opening: taken, then cleared by the opening
  EXPECT_EQ(duelpad::LeftKey, 'C');
  headless::PressKey(VK_RETURN);
  EXPECT_EQ(duelpad::LeftKey, 0);
  headless::PressKey(VK_NUMPAD1);
  headless::Advance(6900);  // left did not choose: not judged
  TakeSteps();
  headless::PressKey('X');  // after the reveal: taken, nothing drawn
  EXPECT_TRUE(TakeSteps().empty());
  EXPECT_EQ(duelpad::Game.ResultSign, "");
  EXPECT_EQ(duelpad::Game.LeftScore + duelpad::Game.RightScore, 0);
  headless::PressKey(VK_RETURN);
  headless::Advance(6900);
  EXPECT_EQ(duelpad::Game.ResultSign, "") << "the key taken before the opening was cleared";
}

// --- The title area ---

TEST_F(GameFixture, TitleAreaOpensAGameWithinItsStrictBoundsWithAnyButton) {
  struct Press {
    int x, y;
    TMouseButton button;
    bool opens;
  };
  const Press presses[] = {
      {216, 4, mbLeft, true},    {393, 41, mbLeft, true},   {216, 4, mbRight, true},
      {393, 41, mbMiddle, true}, {300, 20, mbLeft, true},   {215, 20, mbLeft, false},
      {394, 20, mbLeft, false},  {300, 3, mbLeft, false},   {300, 42, mbLeft, false},
      {300, 100, mbRight, false},
  };
  for (const Press& p : presses) {
    headless::Click(p.x, p.y, p.button);
    EXPECT_EQ(bool(duelpad::Form1->Timer1->Enabled), p.opens) << p.x << "," << p.y;
    headless::Advance(6900);
  }
}

// Enter and a press in the title area open a game alike: during a countdown they do nothing, after the
// reveal they open the next game at once.
TEST_F(GameFixture, OpeningDuringACountdownDoesNothingAndAfterTheRevealOpensAtOnce) {
  const std::pair<const char*, std::function<void()>> openings[] = {
      {"Enter", [] { headless::PressKey(VK_RETURN); }},
      {"a press in the title area", [] { headless::Click(300, 20); }},
  };
  for (const auto& [name, open] : openings) {
    SCOPED_TRACE(name);
    open();
    headless::Advance(3000);
    TakeSteps();
    open();
    EXPECT_TRUE(TakeSteps().empty());
    EXPECT_EQ(duelpad::SignalPhase, 1);
    headless::Advance(3900);  // 6900 after the first opening
    EXPECT_FALSE(duelpad::Form1->Timer1->Enabled);
    open();
    EXPECT_TRUE(duelpad::Form1->Timer1->Enabled);
    EXPECT_TRUE(AllPixels(Screen(), kSquareInside, kGreen));
    headless::Advance(6900);
  }
}

// --- Phases ---

TEST_F(GameFixture, SquareChangesColourAtItsTimesAndNothingEarlier) {
  struct Phase {
    uint64_t at_ms;
    Pixel colour;
    int phase;
  };
  const Phase phases[] = {{0, kGreen, 0},    {2299, kGreen, 0}, {2300, kYellow, 1}, {4599, kYellow, 1},
                          {4600, kRed, 2},   {6899, kRed, 2},   {6900, kBlue, 3}};
  headless::PressKey(VK_RETURN);
  const uint64_t opened = headless::Now();
  for (const Phase& p : phases) {
    headless::Advance(opened + p.at_ms - headless::Now());
    EXPECT_TRUE(AllPixels(Screen(), kSquareInside, p.colour)) << p.at_ms;
    EXPECT_EQ(duelpad::SignalPhase, p.phase) << p.at_ms;
  }
  EXPECT_FALSE(duelpad::Form1->Timer1->Enabled);
  headless::Advance(10000);
  EXPECT_EQ(duelpad::SignalPhase, 3) << "no tick after the reveal";
}

TEST_F(GameFixture, OpeningFollowsItsSteps) {
  TakeSteps();
  headless::PressKey(VK_RETURN);
  const std::string legend = AnsiToUtf8(duelpad::KeyLegendText());
  EXPECT_EQ(TakeSteps(), (std::vector<std::string>{
                             "Pen.Color := clBtnFace",
                             "Brush.Color := clBtnFace",
                             "Rectangle(0, 0, 1500, 500) pen clBtnFace brush clBtnFace",
                             "Font.Size := 36",
                             "Font.Color := clGreen",
                             "TextOut(20, 5, \"0\") font 36 clGreen on clBtnFace",
                             "TextOut(550, 5, \"0\") font 36 clGreen on clBtnFace",
                             "Font.Color := clBlack",
                             "Font.Size := 20",
                             "TextOut(217, 5, \" Enter - GAME \") font 20 clBlack on clBtnFace",
                             "TextOut(15, 220, \"" + legend + "\") font 20 clBlack on clBtnFace",
                             "Pen.Color := clGreen",
                             "Brush.Color := clGreen",
                             "Rectangle(250, 50, 350, 150) pen clGreen brush clGreen",
                         }));
}

// --- Repaints during and after a game ---

TEST_F(GameFixture, RepaintDuringEachPhaseUsesThePhaseColourForTextCellsAndDrawsTheSquareBlue) {
  // A judged game first, so that stored labels and a sign exist.
  PlayGame({'X', VK_NUMPAD3});
  const std::pair<uint64_t, std::string> phases[] = {{0, "clGreen"}, {2300, "clYellow"}, {2300, "clRed"}};
  headless::PressKey(VK_RETURN);
  for (const auto& [wait, brush] : phases) {
    headless::Advance(wait);
    TakeSteps();
    headless::Expose();
    EXPECT_EQ(TakeSteps(), RepaintSteps(brush, "НОЖНИЦЫ", "  БУМАГА", ">", "1", "0")) << brush;
    EXPECT_TRUE(AllPixels(Screen(), kSquareInside, kBlue)) << brush;
    EXPECT_EQ(Screen().At(217, 5), ColorToPixel(brush == "clGreen" ? clGreen : brush == "clYellow" ? clYellow : clRed));
  }
  // The next step recolours the square.
  headless::Advance(2300);
  EXPECT_TRUE(AllPixels(Screen(), kSquareInside, kBlue));
  EXPECT_EQ(duelpad::Game.LeftScore, 1) << "a choice-less game after the judged one changes nothing";
}

TEST_F(GameFixture, RepaintAfterARevealShowsTheWordsInBlackAt20AndNoMarks) {
  PlayGame({'C', VK_END});  // paper beats rock
  PlayGame({'Z'});          // right did not choose
  TakeSteps();
  headless::Expose();
  EXPECT_EQ(TakeSteps(), RepaintSteps("clBtnFace", "  БУМАГА", "  КАМЕНЬ", ">", "1", "0"));
  EXPECT_EQ(NavyIn({0, 60, 617, 266}), 0) << "no navy mark or word after a repaint";
  EXPECT_TRUE(ShowsText(40, 100, 20, clBlack, clBtnFace, rules::KeyboardLabels().Paper));
  EXPECT_TRUE(ShowsText(380, 100, 20, clBlack, clBtnFace, rules::KeyboardLabels().Rock));
  EXPECT_TRUE(ShowsText(270, 160, 54, clBlack, clBtnFace, ">"));
}

TEST_F(GameFixture, RefusedTimerShowsItsErrorAndThePlayersCanOpenAgain) {
  headless::RefuseTimers(true);
  headless::PressKey('Z');
  headless::PressKey(VK_RETURN);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(headless::ErrorBoxes()[0].title, "duelpad");
  EXPECT_EQ(headless::ErrorBoxes()[0].text, "Not enough timers available.");
  EXPECT_FALSE(duelpad::Form1->Timer1->Enabled);
  EXPECT_EQ(duelpad::LeftKey, 'Z') << "the opening ended before clearing the keys";
  headless::RefuseTimers(false);
  headless::PressKey(VK_RETURN);
  EXPECT_TRUE(duelpad::Form1->Timer1->Enabled);
  EXPECT_EQ(duelpad::LeftKey, 0);
}

TEST_F(GameFixture, HeldEnterOpensTheNextGameAsSoonAsTheRevealIsDone) {
  headless::PressKey(VK_RETURN);
  // Auto-repeat: a key-down every 40 ms while Enter is held.
  for (int i = 0; i < 200; ++i) {
    headless::Advance(40);
    headless::PressKey(VK_RETURN);
  }
  // 8000 ms: the first game was revealed at 6900 and the next repeat opened the second.
  EXPECT_TRUE(duelpad::Form1->Timer1->Enabled);
  EXPECT_EQ(duelpad::SignalPhase, 0);
}

}  // namespace
}  // namespace duelpad_test
