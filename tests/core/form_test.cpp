// The form, its repaint model, its timer and the application's error handling, on the headless backend.
#include <gtest/gtest.h>

#include "forms/headless/headless.h"
#include "tests/core/test_form.h"
#include "tests/support/fake_font.h"
#include "tests/support/pixels.h"

namespace {

using namespace forms;
using testing_support::AllPixels;
using testing_support::CountPixels;
using testing_support::TTestForm;

// Each test gets a headless session whose program file is "Test.Program.exe", which is why the
// error box titles below read "Test". Start relies on session.Start filling in form, which stays
// null until then.
struct FormFixture : ::testing::Test {
  FormFixture() : session("Test.Program.exe") {}
  TTestForm* Start() {
    session.Start(form);
    // Set only after the session has started, since the canvas is reached through the form. From
    // then on the canvas uses the fixture's fake font engine for TextOut.
    form->Canvas->SetFontEngine(&fonts);
    return form;
  }
  headless::Session session;
  TTestForm* form = nullptr;
  testing_support::FakeFontEngine fonts;
};

// Builds the form through its own session and Application calls instead of Start, so the state
// between CreateForm and the first showing can be checked.
TEST_F(FormFixture, WindowIsBuiltFromItsDefinitionAndCreatedBeforeItIsShown) {
  headless::Session s("duelpad");
  Application->Initialize();
  Application->CreateForm(form);
  // CreateForm runs the form's create handler exactly once and leaves the window hidden.
  EXPECT_EQ(form->log, std::vector<std::string>{"create"});
  EXPECT_FALSE(headless::WindowShown());
  EXPECT_EQ(headless::WindowDefinition().caption_utf8, "Проба");
  EXPECT_EQ(headless::WindowDefinition().client_width, 60);
  EXPECT_EQ(headless::WindowDefinition().left, 10);
  // The window definition keeps the caption in UTF-8, while the form's Caption holds it converted
  // with Utf8ToAnsi.
  EXPECT_EQ(form->Caption, Utf8ToAnsi("Проба"));
  // The canvas starts with a black pen, the window's colour as brush and a copy of the window's font.
  EXPECT_EQ(form->Canvas->Pen->Color, clBlack);
  EXPECT_EQ(form->Canvas->Brush->Color, clBtnFace);
  EXPECT_EQ(form->Canvas->Font->Size, 8);
  EXPECT_EQ(form->Canvas->Font->Color, clWindowText);
}

TEST_F(FormFixture, FirstShowingErasesEverythingAndPaintsOnce) {
  headless::Session s("duelpad");
  Application->Initialize();
  Application->CreateForm(form);
  form->Canvas->Brush->Color = clRed;
  // The red rectangle would cover the whole 60 × 40 client area, yet every pixel afterwards is
  // clBtnFace: the first showing erases it all.
  form->Canvas->Rectangle(0, 0, 60, 40);  // drawn before the window is shown: never seen
  Application->MainForm->ShowWindow();
  // Pump delivers the queued events, and with them the single first paint logged as "paint".
  headless::Pump();
  EXPECT_EQ(form->log, (std::vector<std::string>{"create", "paint"}));
  EXPECT_TRUE(AllPixels(headless::Screen(), {0, 0, 60, 40}, ColorToPixel(clBtnFace)));
}

TEST_F(FormFixture, ExposedPartIsErasedAndRepaintedWithDrawingClippedToIt) {
  Start();
  form->on_paint = [&] {
    form->Canvas->Brush->Color = clBlue;
    form->Canvas->Rectangle(0, 0, 60, 40);
  };
  // The exposed rectangle is 10 wide and 5 high, so the clip is that one rectangle and exactly 50
  // pixels turn blue. The other 2400 - 50 pixels stay clBtnFace.
  headless::Expose({10, 10, 20, 15});
  EXPECT_EQ(form->paint_clips.back().Rects(), (std::vector<Rect>{{10, 10, 20, 15}}));
  EXPECT_EQ(CountPixels(headless::Screen(), {0, 0, 60, 40}, ColorToPixel(clBlue)), 10 * 5);
  // Everything else kept what it had.
  EXPECT_EQ(CountPixels(headless::Screen(), {0, 0, 60, 40}, ColorToPixel(clBtnFace)), 60 * 40 - 50);
}

TEST_F(FormFixture, DrawingFromOtherHandlersIsShownWhenTheyReturn) {
  Start();
  form->on_key = [&] {
    form->Canvas->Brush->Color = clGreen;
    form->Canvas->Rectangle(1, 1, 5, 5);
  };
  // 'Z' is logged by its key code 90, with the shift state spelt out.
  headless::PressKey('Z', ssShift);
  EXPECT_EQ(form->log.back(), "key 90 shift");
  // (2,2) lies inside the rectangle from (1,1) to (5,5), so green there shows the key handler's
  // drawing reached the screen as soon as the handler returned.
  EXPECT_EQ(headless::Screen().At(2, 2), ColorToPixel(clGreen));
  // A repaint erases it: the handlers' drawing is not kept anywhere else.
  headless::Expose();
  EXPECT_EQ(headless::Screen().At(2, 2), ColorToPixel(clBtnFace));
}

// Canvas settings are not reset between handlers.
TEST_F(FormFixture, CanvasSettingsCarryOverFromOneHandlerIntoTheNextRepaint) {
  Start();
  form->on_key = [&] { form->Canvas->Brush->Color = clYellow; };
  form->on_paint = [&] { form->Canvas->TextOut(0, 0, "A"); };
  headless::PressKey('A');
  headless::Expose();
  // TextOut fills behind the text with the brush colour. Yellow at (0,0) therefore shows that the
  // brush set in the key handler was still in place when the repaint ran.
  EXPECT_EQ(headless::Screen().At(0, 0), ColorToPixel(clYellow));
}

TEST_F(FormFixture, EnlargingRepaintsOnlyTheUncoveredStripsAndMovesNothing) {
  Start();
  form->on_key = [&] {
    form->Canvas->Pen->Color = clGreen;
    form->Canvas->Brush->Color = clGreen;
    form->Canvas->Rectangle(0, 0, 60, 40);
  };
  // The key press fills the whole 60 × 40 area green outside any paint, so afterwards only a
  // repaint could change those pixels.
  headless::PressKey('A');
  headless::Resize(80, 50);
  // Two clips: the first showing, then the resize.
  ASSERT_EQ(form->paint_clips.size(), 2u);
  const Region& strips = form->paint_clips.back();
  // (60,0) lies in the new right strip and (0,40) in the new bottom strip. (59,39), the last old
  // pixel, is not in the clip.
  EXPECT_TRUE(strips.Contains(60, 0));
  EXPECT_TRUE(strips.Contains(0, 40));
  EXPECT_FALSE(strips.Contains(59, 39));
  EXPECT_TRUE(AllPixels(headless::Screen(), {0, 0, 60, 40}, ColorToPixel(clGreen)));
  EXPECT_TRUE(AllPixels(headless::Screen(), {60, 0, 80, 50}, ColorToPixel(clBtnFace)));
  // Shrinking paints nothing, and the window shows the frame at its new size at once.
  headless::Resize(30, 20);
  // Still two clips: the shrink to 30 × 20 added no paint.
  EXPECT_EQ(form->paint_clips.size(), 2u);
  EXPECT_EQ(headless::Screen().Width(), 30);
  EXPECT_EQ(headless::Screen().Height(), 20);
  EXPECT_TRUE(AllPixels(headless::Screen(), {0, 0, 30, 20}, ColorToPixel(clGreen)));
}

// Whatever became invalid while events waited is painted once, after the waiting input and before the
// due timer tick, with drawing clipped to all of it and nothing else.
TEST_F(FormFixture, OnePaintForAllThatBecameInvalidAfterTheWaitingInputBeforeTheTick) {
  // The queue mixes three exposures and a resize from 60 × 40 to 70 × 40. That resize uncovers
  // only the strip where x runs from 60 to 70.
  Start();
  // Drops "create" and "paint" from the first showing, so only this pump's events are logged.
  form->log.clear();
  // Stalling for 100 ms makes the timer's first tick due without running it.
  headless::Stall(100);  // a tick is due
  headless::QueueExpose({0, 0, 10, 10});
  headless::QueueKey('A');
  headless::QueueExpose({40, 30, 50, 40});
  headless::QueueResize(70, 40);
  headless::QueueExpose({5, 5, 15, 15});
  headless::Pump();
  // The key runs first even though an exposure was queued before it. All the invalid areas then
  // share one paint, and the tick comes last.
  EXPECT_EQ(form->log, (std::vector<std::string>{"key 65", "paint", "tick 100"}));
  ASSERT_EQ(form->paint_clips.size(), 2u);
  const Region& clip = form->paint_clips.back();
  // One point from each exposed rectangle and from the new strip: (9,9) and (14,14) are corners of
  // the overlapping exposures, and (69,39) is the strip's last pixel.
  for (const auto& [x, y] : {std::pair{0, 0}, {9, 9}, {14, 14}, {45, 35}, {60, 0}, {69, 39}}) {
    EXPECT_TRUE(clip.Contains(x, y)) << x << "," << y;
  }
  // Each point sits just outside every part. (10,0) is right of the first rectangle and above the
  // third, and (39,35) is left of the second. (59,39) is left of the strip and was never exposed.
  for (const auto& [x, y] : {std::pair{10, 0}, {20, 20}, {39, 35}, {59, 39}}) {
    EXPECT_FALSE(clip.Contains(x, y)) << x << "," << y;
  }
}

// The log already holds "create" and "paint", so the click and the key land at indexes 2 and 3.
TEST_F(FormFixture, MouseAndKeyParametersReachTheHandlers) {
  Start();
  headless::Click(7, 9, mbRight, TShiftState(ssDouble));
  headless::PressKey(VK_RETURN);
  // The right button is logged as 1, and ssDouble passed with the click reaches the handler as
  // "double".
  EXPECT_EQ(form->log[2], "mouse 1 7,9 double");
  EXPECT_EQ(form->log[3], "key 13");
}

// Only Tab with no modifier or with Shift alone is held back. Ctrl+Tab and Alt+Shift+Tab both
// reach the handler.
TEST_F(FormFixture, APlainTabNeverReachesTheKeyHandler) {
  Start();
  const size_t before = form->log.size();
  headless::PressKey(VK_TAB);
  headless::PressKey(VK_TAB, TShiftState(ssShift));
  EXPECT_EQ(form->log.size(), before) << "Tab and Shift+Tab move the focus between controls";
  headless::PressKey(VK_TAB, TShiftState(ssCtrl));
  headless::PressKey(VK_TAB, TShiftState(ssAlt) | TShiftState(ssShift));
  ASSERT_EQ(form->log.size(), before + 2);
  EXPECT_EQ(form->log[before], "key 9");
}

// The handler throws on every key. Each exception ends only that handler and produces its own
// error box, so the second press is still handled.
TEST_F(FormFixture, ErrorInAHandlerEndsItIsShownAndTheProgramCarriesOn) {
  Start();
  form->on_key = [&] {
    throw EInvalidGraphic("Bitmap image is not valid");
  };
  headless::PressKey('A');
  headless::PressKey('B');
  ASSERT_EQ(headless::ErrorBoxes().size(), 2u);
  // The title is the program's file name cut at its first full stop, the rest in lower case.
  EXPECT_EQ(headless::ErrorBoxes()[0].title, "Test");
  // The box text is the exception's message run through ErrorBoxText, which adds the full stop.
  EXPECT_EQ(headless::ErrorBoxes()[0].text, "Bitmap image is not valid.");
}

// A stop is added when the last character's code is greater than that of '.'. For example, '7' is
// above it and gets one, while '-' sits just below it and gets none. A message already ending in
// '.' is left alone, and the empty message stays empty.
TEST(ErrorBoxText, FullStopAddedOnlyAfterACharacterAboveIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"Stream read error", "Stream read error."},
      {"Cannot open file \"/tmp/key.bmp\". No such file or directory", "Cannot open file \"/tmp/key.bmp\". No such file or directory."},
      {"ends with a stop.", "ends with a stop."},
      {"ends with a dash -", "ends with a dash -"},
      {"ends with a digit 7", "ends with a digit 7."},
      {"", ""},
  };
  for (const auto& [message, shown] : cases) EXPECT_EQ(ErrorBoxText(message), shown) << message;
}

// "DUELPAD.EXE" is cut to "DUELPAD", and every letter but the first is then lowered, giving
// "Duelpad". "My.Game.exe" stops at its first full stop, giving "My".
TEST(DefaultTitle, FileNameCutAtTheFirstFullStopRestInLowerCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"duelpad", "duelpad"}, {"duelpick.exe", "duelpick"}, {"DUELPAD.EXE", "Duelpad"}, {"My.Game.exe", "My"}};
  for (const auto& [file, title] : cases) EXPECT_EQ(DefaultTitle(file), title) << file;
}

// --- Timer ---

TEST_F(FormFixture, TimerRunsFromWhenItIsBuiltAndTicksOnAnAbsoluteSchedule) {
  // The timer starts at time 0 when the form is built and fires every 100 ms. Advancing to 350
  // gives ticks at 100, 200 and 300.
  Start();
  headless::Advance(350);
  EXPECT_EQ(form->log, (std::vector<std::string>{"create", "paint", "tick 100", "tick 200", "tick 300"}));
}

// Setting Enabled to true on a running timer keeps its grid. Switching it back on after it was off
// restarts the interval, so 255 leads to 355 and 455.
TEST_F(FormFixture, SwitchingOnStartsAFreshIntervalAndSettingTheSameValueDoesNot) {
  Start();
  headless::Advance(150);  // tick at 100
  form->Timer1->Enabled = true;  // already on: the schedule stays
  headless::Advance(60);         // tick at 200
  form->Timer1->Enabled = false;
  headless::Advance(45);  // 255: nothing
  form->Timer1->Enabled = true;  // fresh interval from 255
  // The repeated true changes nothing, or the ticks would not fall on 355 and 455.
  form->Timer1->Enabled = true;
  headless::Advance(200);
  EXPECT_EQ(form->log,
            (std::vector<std::string>{"create", "paint", "tick 100", "tick 200", "tick 355", "tick 455"}));
}

TEST_F(FormFixture, TicksDoNotPileUpAfterABusyMoment) {
  Start();
  // Stall holds the thread for 350 ms without running any handler.
  headless::Stall(350);  // the thread is busy from 0 to 350: ticks at 100, 200 and 300 are missed
  headless::Advance(60);
  // One tick for the busy moment, then the schedule goes on where it would have been.
  EXPECT_EQ(form->log, (std::vector<std::string>{"create", "paint", "tick 350", "tick 400"}));
}

// Switching the timer off inside its own tick stops every later tick. It also gives the timer
// back, which is why TimersInUse reads 0.
TEST_F(FormFixture, ATickCanSwitchItsTimerOffAndNoFurtherTicksCome) {
  Start();
  form->on_timer = [&] { form->Timer1->Enabled = false; };
  headless::Advance(1000);
  EXPECT_EQ(form->log, (std::vector<std::string>{"create", "paint", "tick 100"}));
  EXPECT_FALSE(form->Timer1->Enabled);
  EXPECT_EQ(headless::TimersInUse(), 0);
}

// A refused timer raises "Not enough timers available." inside the key handler, where the error
// box catches it. Enabled stays false, so the same assignment succeeds once timers are granted
// again.
TEST_F(FormFixture, RefusedTimerRaisesItsErrorAndStaysOffSoItCanBeTriedAgain) {
  Start();
  form->Timer1->Enabled = false;
  headless::RefuseTimers(true);
  form->on_key = [&] { form->Timer1->Enabled = true; };
  headless::PressKey('A');
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(headless::ErrorBoxes()[0].text, "Not enough timers available.");
  EXPECT_FALSE(form->Timer1->Enabled);
  headless::RefuseTimers(false);
  headless::PressKey('A');
  EXPECT_TRUE(form->Timer1->Enabled);
}

// The refusal happens inside CreateForm. The error is shown, and the form is still created, with
// its timer off.
TEST_F(FormFixture, TimerRefusedWhileTheFormIsBuiltIsShownAndLeftOff) {
  headless::Session s("duelpad");
  headless::RefuseTimers(true);
  Application->Initialize();
  Application->CreateForm(form);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(headless::ErrorBoxes()[0].text, "Not enough timers available.");
  EXPECT_EQ(form->log, std::vector<std::string>{"create"}) << "the form is built and created all the same";
  EXPECT_FALSE(form->Timer1->Enabled);
  // -1 means no tick is scheduled at all.
  EXPECT_EQ(Application->MillisecondsToNextTick(), -1);
  Application->MainForm->ShowWindow();
  headless::Advance(1000);
  EXPECT_EQ(form->log, (std::vector<std::string>{"create", "paint"}));
  // Granted again later, it runs as usual.
  headless::RefuseTimers(false);
  form->Timer1->Enabled = true;
  headless::Advance(150);
  // Enabled at time 1000 on a fresh interval, the timer's first tick falls at 1100.
  EXPECT_EQ(form->log.back(), "tick 1100");
}

TEST_F(FormFixture, ATimerRefusedAsItIsBuiltLeavesNothingOnTheSchedule) {
  Start();
  form->Timer1->Enabled = false;
  headless::RefuseTimers(true);
  // The temporary's constructor throws, so no timer object outlives this line.
  EXPECT_THROW(TTimer(nullptr, 50), EOutOfResources);
  // The schedule is read again: a pointer to the freed timer would be used here.
  EXPECT_EQ(Application->MillisecondsToNextTick(), -1);
  headless::Advance(200);
  EXPECT_EQ(headless::TimersInUse(), 0);
}

// --- A modal box's loop ---

TEST_F(FormFixture, AModalLoopDropsTheWindowsInputButRepaintsAndTicks) {
  // Of the queued events, the modal loop handles only the exposure and the ticks due before the
  // predicate's 250 ms. The key, the click and the close are dropped.
  Start();
  form->log.clear();
  headless::QueueKey('A');
  headless::QueueMouse(5, 5);
  headless::QueueClose();
  headless::QueueExpose({1, 2, 3, 4});
  Application->RunModal([] { return headless::Now() >= 250; });
  EXPECT_EQ(form->log, (std::vector<std::string>{"paint", "tick 100", "tick 200"}));
  EXPECT_EQ(form->paint_clips.back().Rects(), (std::vector<Rect>{{1, 2, 3, 4}}));
  EXPECT_FALSE(Application->Terminated()) << "the close button of a window with a modal box does nothing";
  EXPECT_FALSE(Application->InModalLoop());
  // Afterwards input reaches the window again.
  headless::PressKey('B');
  // The last two entries show the key handled again after the modal loop, and the timer still on
  // its 100 ms grid.
  EXPECT_EQ(std::vector<std::string>(form->log.end() - 2, form->log.end()),
            (std::vector<std::string>{"key 66", "tick 300"}));
}

// --- Ending ---

TEST_F(FormFixture, ClosingTheWindowEndsTheMessageLoop) {
  headless::Session s("duelpad");
  Application->Initialize();
  Application->CreateForm(form);
  form->Timer1->Enabled = false;
  int keys = 0;
  form->on_key = [&] { ++keys; };
  headless::QueueKey('A');
  headless::QueueClose();
  headless::QueueKey('B');  // never handled: the loop has ended
  // Run processes the queue until the close ends the loop. The 'B' queued after it stays
  // unhandled, and the main form is released.
  Application->Run();
  EXPECT_EQ(keys, 1);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(Application->MainForm, nullptr);  // the window went with the loop
}

// Halt does not return. Under the headless backend it throws headless::Halted, carrying the exit
// code, out through PressKey.
TEST_F(FormFixture, HaltEndsAtOnceWithItsExitCode) {
  Start();
  form->on_key = [&] {
    Halt(0);
  };
  try {
    headless::PressKey(VK_ESCAPE);
    FAIL() << "Halt returned";
  } catch (const headless::Halted& halted) {
    EXPECT_EQ(halted.exit_code, 0);
  }
}

}  // namespace
