// The rules: judging, the words each side shows, and the score line.
#include <gtest/gtest.h>

#include <limits>

#include "forms/core/canvas.h"
#include "rules/announcement.h"
#include "rules/judging.h"
#include "rules/labels.h"
#include "rules/score_line.h"
#include "tests/support/fake_font.h"

namespace {

using namespace rules;
using forms::AnsiToUtf8;

// The points are added to the starting scores; an empty sign means the sign is left untouched.
struct JudgeCase {
  ChoiceCode left, right;
  const char* sign;  // "" when nothing changes
  int left_points, right_points;
};

TEST(JudgeGame, TheWholeTableAndPairsOutsideIt) {
  // Left codes are 1 to 3 and right codes 4 to 6, each in the order rock, scissors, paper. For
  // example, {2, 6} is left scissors against right paper, so the result is ">" and the left gets
  // 1.
  const JudgeCase cases[] = {
      {1, 4, "=", 0, 0}, {1, 5, ">", 1, 0}, {1, 6, "<", 0, 1},  // left rock
      {2, 4, "<", 0, 1}, {2, 5, "=", 0, 0}, {2, 6, ">", 1, 0},  // left scissors
      {3, 4, ">", 1, 0}, {3, 5, "<", 0, 1}, {3, 6, "=", 0, 0},  // left paper
      // Outside the table: a 0 code, or a code outside its player's range, changes nothing.
      {1, 0, "", 0, 0}, {0, 5, "", 0, 0}, {0, 0, "", 0, 0}, {4, 5, "", 0, 0}, {1, 2, "", 0, 0},
      {7, 4, "", 0, 0}, {1, 255, "", 0, 0},
  };
  // The state starts with sign "?" and scores 10 and 20, so a pair that changes nothing can be
  // told from one that resets the state.
  for (const JudgeCase& c : cases) {
    GameState state;
    state.LeftChoice = c.left;
    state.RightChoice = c.right;
    state.ResultSign = "?";
    state.LeftScore = 10;
    state.RightScore = 20;
    JudgeGame(state);
    // An empty expected sign means the "?" set above must remain.
    const std::string expected_sign = *c.sign ? c.sign : "?";
    EXPECT_EQ(state.ResultSign, expected_sign) << int(c.left) << "," << int(c.right);
    EXPECT_EQ(state.LeftScore, 10 + c.left_points) << int(c.left) << "," << int(c.right);
    EXPECT_EQ(state.RightScore, 20 + c.right_points) << int(c.left) << "," << int(c.right);
  }
}

TEST(JudgeGame, RepeatedRevealsAddAPointEachAndAScoreStopsAtTheLargestValue) {
  GameState state;
  state.LeftChoice = 2;
  state.RightChoice = 6;
  // Two judgements of 2 against 6 each add a point: 0 becomes 1, then 2.
  JudgeGame(state);
  JudgeGame(state);
  EXPECT_EQ(state.LeftScore, 2);
  // At the largest int32 value a further win leaves the score there instead of wrapping.
  state.LeftScore = std::numeric_limits<int32_t>::max();
  JudgeGame(state);
  EXPECT_EQ(state.LeftScore, std::numeric_limits<int32_t>::max());
}

// Leading spaces in the labels do not reach the text. ">" names the left winner, "<" the right,
// "=" a draw, and an empty sign an unjudged game.
TEST(RevealAnnouncement, SaysTheSidesShownTheResultAndTheScores) {
  struct Case {
    const char *left, *right, *sign;
    int32_t left_score, right_score;
    const char* text;
  };
  const Case cases[] = {
      {"  КАМЕНЬ  ", "НОЖНИЦЫ", ">", 3, 0, "Слева КАМЕНЬ, справа НОЖНИЦЫ. Выиграл левый игрок. Счёт: левый 3, правый 0."},
      {"  БУМАГА", "  КАМЕНЬ", "<", 0, 12, "Слева БУМАГА, справа КАМЕНЬ. Выиграл правый игрок. Счёт: левый 0, правый 12."},
      {"НОЖНИЦЫ", "НОЖНИЦЫ", "=", 1, 1, "Слева НОЖНИЦЫ, справа НОЖНИЦЫ. Ничья. Счёт: левый 1, правый 1."},
      // A side that shows nothing is left out; a game without a sign was not judged.
      {"", "НЕ СХОДИЛ", "", 2, 5, "Справа НЕ СХОДИЛ. Игра не засчитана. Счёт: левый 2, правый 5."},
      {"НЕ СХОДИЛ", "", "", 0, 0, "Слева НЕ СХОДИЛ. Игра не засчитана. Счёт: левый 0, правый 0."},
      {"   ", "", "", 0, 0, "Игра не засчитана. Счёт: левый 0, правый 0."},
      {"  КАМЕНЬ", "  КАМЕНЬ", "=", 2147483647, 0,
       "Слева КАМЕНЬ, справа КАМЕНЬ. Ничья. Счёт: левый 2147483647, правый 0."},
  };
  for (const Case& c : cases) {
    GameState state;
    state.LeftScore = c.left_score;
    state.RightScore = c.right_score;
    // RevealAnnouncement works on AnsiString, so the Cyrillic case text goes through Utf8ToAnsi
    // and the result back through AnsiToUtf8.
    EXPECT_EQ(AnsiToUtf8(RevealAnnouncement(forms::Utf8ToAnsi(c.left), forms::Utf8ToAnsi(c.right), c.sign, state)),
              c.text);
  }
  // The judged game's own form reads the labels and the sign from the state.
  GameState judged;
  // The one-argument form takes its labels and sign from the state, here with the keyboard words.
  judged.LeftLabel = KeyboardLabels().Paper;
  judged.RightLabel = KeyboardLabels().Rock;
  judged.ResultSign = ">";
  judged.LeftScore = 1;
  EXPECT_EQ(AnsiToUtf8(RevealAnnouncement(judged)),
            "Слева БУМАГА, справа КАМЕНЬ. Выиграл левый игрок. Счёт: левый 1, правый 0.");
}

// Which word goes to which side. (The words themselves, spaces included, are checked where the games
// draw them.)
TEST(LabelChoices, SetsEachSideFromItsOwnRangeOnly) {
  const ChoiceLabels& words = MouseLabels();
  const forms::AnsiString old_left = "old left", old_right = "old right";
  struct Case {
    ChoiceCode left, right;
    const forms::AnsiString &left_label, &right_label;
  };
  const Case cases[] = {
      {1, 5, words.Rock, words.Scissors}, {3, 4, words.Paper, words.Rock}, {2, 6, words.Scissors, words.Paper},
      {1, 0, words.Rock, old_right},  // a 0 code keeps that side's last words
      {0, 0, old_left, old_right},     {4, 1, old_left, old_right},  // codes on the wrong side
  };
  for (const Case& c : cases) {
    GameState state;
    state.LeftChoice = c.left;
    state.RightChoice = c.right;
    // Both labels are preset, so a side the call leaves alone still shows the old words.
    state.LeftLabel = old_left;
    state.RightLabel = old_right;
    LabelChoices(state, words);
    EXPECT_EQ(AnsiToUtf8(state.LeftLabel), AnsiToUtf8(c.left_label)) << int(c.left) << "," << int(c.right);
    EXPECT_EQ(AnsiToUtf8(state.RightLabel), AnsiToUtf8(c.right_label)) << int(c.left) << "," << int(c.right);
  }
}

TEST(RightScoreX, MovesFifteenPixelsLeftForEveryTenPoints) {
  // The position is 550 less 15 for each whole ten of the score. For example, 25 gives 550 − 2·15
  // = 520, and 370 gives 550 − 37·15 = −5.
  const std::pair<int32_t, int> cases[] = {{0, 550},   {9, 550},    {10, 535},  {19, 535}, {20, 520}, {25, 520},
                                           {29, 520},  {50, 475},   {59, 475},  {90, 415}, {99, 415}, {100, 400},
                                           {109, 400}, {360, 10},   {369, 10},  {370, -5}, {379, -5}};
  for (const auto& [score, x] : cases) EXPECT_EQ(RightScoreX(score), x) << score;
  // Far past any reachable score the position stays a defined, off-screen value.
  EXPECT_EQ(RightScoreX(std::numeric_limits<int32_t>::max()), std::numeric_limits<int>::min());
}

TEST(DrawScores, SizeThenColourThenLeftThenRightAndTheFontIsLeftThere) {
  forms::TCanvas canvas;
  testing_support::FakeFontEngine fonts;
  canvas.SetFontEngine(&fonts);
  forms::CanvasRecording recording;
  canvas.AttachRecording(&recording);
  // The brush colour is set before drawing, so the recording shows it first and the texts carry it
  // as background.
  canvas.Brush->Color = forms::clRed;
  GameState state;
  state.LeftScore = 100;
  state.RightScore = 25;
  DrawScores(state, &canvas);
  // The left score is drawn at x 20 and the right at RightScoreX(25) = 520, both at y 5.
  EXPECT_EQ(recording.Lines(), (std::vector<std::string>{
                                   "Brush.Color := clRed",
                                   "Font.Size := 36",
                                   "Font.Color := clGreen",
                                   "TextOut(20, 5, \"100\") font 36 clGreen on clRed",
                                   "TextOut(520, 5, \"25\") font 36 clGreen on clRed",
                               }));
  // After drawing, the canvas keeps size 36 and green.
  EXPECT_EQ(canvas.Font->Size, 36);
  EXPECT_EQ(canvas.Font->Color, forms::clGreen);
}

}  // namespace
