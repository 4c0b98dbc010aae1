// The keyboard edition's window: its definition, creation, repaint and ending.
#include "assets/program_icon.h"
#include "tests/duelpad/duelpad_fixture.h"
#include "tests/support/fake_font.h"

namespace duelpad_test {
namespace {

using testing_support::AllPixels;
using testing_support::CountPixels;

// The caption is the three words joined by hyphens and fourteen spaces.
TEST_F(DuelpadFixture, WindowOpensWithItsCaptionPlaceSizeAndIcon) {
  Start();
  testing_support::ExpectShownWindow({"КАМЕНЬ-НОЖНИЦЫ-БУМАГА              ", 320, 288, 617, 266, &assets::ProgramIcon});
}

TEST_F(DuelpadFixture, CreationSwitchesTheTimerOffAndLeavesTheBrushForTheFirstPaint) {
  headless::Session s("duelpad");
  Application->Initialize();
  Application->CreateForm(duelpad::Form1);
  EXPECT_FALSE(duelpad::Form1->Timer1->Enabled);
  EXPECT_EQ(headless::TimersInUse(), 0);
  // Creation's steps, run again on the built window.
  duelpad::Form1->Canvas->AttachRecording(&recording);
  duelpad::Form1->FormCreate(duelpad::Form1);
  EXPECT_EQ(TakeSteps(), (std::vector<std::string>{
                             "Brush.Color := clBtnFace",
                             "Rectangle(0, 0, 1500, 500) pen clBlack brush clBtnFace",
                             "Rectangle(250, 50, 350, 150) pen clBlack brush clBtnFace",
                         }));
  duelpad::Form1->Canvas->AttachRecording(nullptr);
}

TEST_F(DuelpadFixture, FirstPaintFollowsTheRepaintStepsOnButtonFaceCells) {
  Start();
  EXPECT_EQ(TakeSteps(), RepaintSteps("clBtnFace", "", "", "", "0", "0"));
  std::string where;
  EXPECT_TRUE(AllPixels(Screen(), {250, 50, 350, 150}, kBlue, &where)) << where;
  // Green digits in both score cells, black in the title and legend, everything else the face colour.
  EXPECT_GT(CountPixels(Screen(), TextBox(20, 5, 36, "0"), kGreen), 50);
  EXPECT_GT(CountPixels(Screen(), TextBox(550, 5, 36, "0"), kGreen), 50);
  EXPECT_GT(CountPixels(Screen(), TextBox(217, 5, 20, duelpad::TitleText()), kBlack), 50);
  EXPECT_GT(CountPixels(Screen(), TextBox(15, 220, 20, duelpad::KeyLegendText()), kBlack), 50);
  const Pixel corners[] = {Screen().At(217, 5), Screen().At(15, 220), Screen().At(20, 5), Screen().At(550, 5),
                           Screen().At(0, 0), Screen().At(616, 265)};
  for (const Pixel p : corners) EXPECT_EQ(p, kFace);
  EXPECT_EQ(CountPixels(Screen(), {0, 60, 240, 210}, kFace), 240 * 150);  // no labels, no sign
}

TEST_F(DuelpadFixture, PartialExposeRepaintsOnlyThatPart) {
  Start();
  headless::PressKey(VK_RETURN);  // the square turns green
  ASSERT_TRUE(AllPixels(Screen(), kSquareInside, kGreen));
  headless::Expose({300, 100, 400, 200});
  // Inside the exposed part the repaint drew the square blue; outside it stays green.
  EXPECT_TRUE(AllPixels(Screen(), {300, 100, 349, 149}, kBlue));
  EXPECT_TRUE(AllPixels(Screen(), {251, 51, 300, 100}, kGreen));
}

TEST_F(DuelpadFixture, EnlargingMovesNothingAndPaintsTheNewPartInTheFaceColour) {
  // Texts of a fixed width: what enlarging uncovers must not depend on the machine's fonts.
  testing_support::FakeFontEngine fonts;
  Start(&fonts);
  headless::PressKey(VK_RETURN);
  headless::Resize(800, 400);
  EXPECT_TRUE(AllPixels(Screen(), kSquareInside, kGreen));  // old part untouched
  EXPECT_TRUE(AllPixels(Screen(), {617, 0, 800, 400}, kFace));
  EXPECT_TRUE(AllPixels(Screen(), {0, 266, 800, 400}, kFace));
}

TEST_F(DuelpadFixture, EscapeEndsTheProgramAtOnceWithExitCodeZeroInEveryState) {
  struct Case {
    const char* state;
    int setup_enter;
    uint64_t wait_ms;
    TShiftState shift;
  };
  const Case cases[] = {
      {"idle", 0, 0, {}},
      {"idle with Shift", 0, 0, TShiftState(ssShift)},
      {"counting", 1, 3000, {}},
      {"revealed", 1, 7000, {}},
  };
  for (const Case& c : cases) {
    headless::Session s("duelpad");
    duelpad::ResetProgramState();
    Start();
    if (c.setup_enter) headless::PressKey(VK_RETURN);
    headless::Advance(c.wait_ms);
    TakeSteps();
    int exit_code = -1;
    try {
      headless::PressKey(VK_ESCAPE, c.shift);
    } catch (const headless::Halted& halted) {
      exit_code = halted.exit_code;
    }
    EXPECT_EQ(exit_code, 0) << c.state;
    EXPECT_TRUE(TakeSteps().empty()) << c.state << ": nothing is drawn";
  }
}

TEST_F(DuelpadFixture, ClosingTheWindowEndsTheMessageLoop) {
  Application->Initialize();
  Application->CreateForm(duelpad::Form1);
  headless::QueueKey(VK_RETURN);
  headless::QueueClose();
  Application->Run();  // returns: the main routine then ends with exit code 0
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(headless::TimersInUse(), 0);
}

}  // namespace
}  // namespace duelpad_test
