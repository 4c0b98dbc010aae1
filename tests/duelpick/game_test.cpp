// The mouse game cycle: start boxes, picks and the reveal.
#include <tuple>

#include "rules/labels.h"
#include "tests/duelpick/duelpick_fixture.h"

namespace duelpick_test {
namespace {

using testing_support::AllPixels;

// Press positions well inside each area.
constexpr std::pair<int, int> kLeftBox{190, 390}, kRightBox{430, 390}, kPaper{300, 150}, kRock{120, 300},
    kScissors{500, 250}, kElsewhere{10, 10}, kGameCell{300, 390};

struct GameFixture : DuelpickFixture {
  GameFixture() { StartWithRealPicture(); }
  void Press(std::pair<int, int> at, TMouseButton button = mbLeft, TShiftState shift = {}) {
    headless::Click(at.first, at.second, button, shift);
  }
};

struct StateCase {
  const char* name;
  std::vector<std::pair<int, int>> before;  // presses that reach the state
  std::pair<int, int> press;
  int pick_count;
  int starter;
  int left_choice, right_choice;
  bool draws;
  const char* sign;  // after the press
};

TEST_F(GameFixture, EveryStateAndPress) {
  const StateCase cases[] = {
      // No game open (PickCount 3, nobody has opened yet).
      {"none, left box opens", {}, kLeftBox, 0, 1, 0, 0, true, ""},
      {"none, right box opens", {}, kRightBox, 0, 2, 0, 0, true, ""},
      {"none, pick overwrites the second picker's choice", {}, kPaper, 4, 0, 3, 0, false, ""},
      {"none, elsewhere", {}, kElsewhere, 3, 0, 0, 0, false, ""},
      {"none, the GAME cell", {}, kGameCell, 3, 0, 0, 0, false, ""},
      {"none after a left game, pick", {kLeftBox, kRock, kRock}, kScissors, 4, 1, 1, 5, false, "="},
      // Opened by the left player.
      {"opened, left box", {kLeftBox}, kLeftBox, 0, 1, 0, 0, false, ""},
      {"opened, right box", {kLeftBox}, kRightBox, 0, 1, 0, 0, false, ""},
      {"opened, first pick is the opener's", {kLeftBox}, kRock, 1, 1, 1, 0, false, ""},
      {"opened by right, first pick is right's", {kRightBox}, kRock, 1, 2, 0, 4, false, ""},
      {"opened, elsewhere", {kLeftBox}, kElsewhere, 0, 1, 0, 0, false, ""},
      // One pick made.
      {"one pick, left box", {kLeftBox, kPaper}, kLeftBox, 1, 1, 3, 0, false, ""},
      {"one pick, elsewhere", {kLeftBox, kPaper}, kElsewhere, 1, 1, 3, 0, false, ""},
      {"one pick, second pick reveals", {kLeftBox, kPaper}, kScissors, 3, 1, 3, 5, true, "<"},
  };
  for (const StateCase& c : cases) {
    headless::Session s("duelpick");
    duelpick::ResetProgramState();
    StartWithRealPicture();
    for (const auto& p : c.before) Press(p);
    TakeSteps();
    Press(c.press);
    EXPECT_EQ(duelpick::PickCount, c.pick_count) << c.name;
    EXPECT_EQ(duelpick::Starter, c.starter) << c.name;
    EXPECT_EQ(duelpick::Game.LeftChoice, c.left_choice) << c.name;
    EXPECT_EQ(duelpick::Game.RightChoice, c.right_choice) << c.name;
    EXPECT_EQ(!TakeSteps().empty(), c.draws) << c.name;
    EXPECT_EQ(duelpick::Game.ResultSign, c.sign) << c.name;
  }
}

TEST_F(GameFixture, ClickAreasHaveStrictBounds) {
  enum Effect { kNothing, kOpensLeft, kOpensRight, kPicksPaper, kPicksRock, kPicksScissors };
  struct Bound {
    int x, y;
    Effect effect;
  };
  const Bound bounds[] = {
      {220, 230, kNothing},   {221, 230, kPicksPaper},   {219, 230, kPicksRock},
      {172, 390, kNothing},   {173, 390, kOpensLeft},    {216, 390, kOpensLeft},  {217, 390, kNothing},
      {412, 390, kNothing},   {413, 390, kOpensRight},   {456, 409, kOpensRight}, {457, 390, kNothing},
      {190, 370, kNothing},   {190, 371, kOpensLeft},    {190, 410, kNothing},    {120, 370, kNothing},
      {120, 369, kPicksRock}, {51, 211, kPicksRock},     {50, 300, kNothing},     {120, 210, kNothing},
      {300, 60, kNothing},    {300, 61, kPicksPaper},    {399, 249, kPicksPaper}, {400, 100, kNothing},
      {300, 250, kNothing},   {415, 200, kNothing},      {430, 200, kNothing},    {431, 200, kPicksScissors},
      {559, 369, kPicksScissors}, {560, 200, kNothing},  {500, 130, kNothing},    {500, 370, kNothing},
  };
  // On a denser screen a design pixel is several device pixels; a press on the first or the last of them
  // acts as the press on the design pixel does at 96 dpi.
  for (const int dpi : {96, 144, 192}) {
    const Scale scale(dpi);
    const auto device = [&](std::pair<int, int> at, bool last) {
      const auto map = [&](int v) { return static_cast<int>(last ? scale.Edge(v + 1) - 1 : scale.Edge(v)); };
      return std::pair{map(at.first), map(at.second)};
    };
    for (const Bound& b : bounds) {
      for (const bool last : {false, true}) {
        const std::string where = std::to_string(b.x) + "," + std::to_string(b.y) + " at " + std::to_string(dpi) +
                                  (last ? " dpi, last device pixel" : " dpi, first device pixel");
        headless::Session s("duelpick", dpi);
        duelpick::ResetProgramState();
        StartWithRealPicture();
        const bool pick = b.effect >= kPicksPaper;
        if (pick) Press(device(kLeftBox, last));  // an open game, so that a pick sets the left choice
        Press(device({b.x, b.y}, last));
        const int expected_left =
            b.effect == kPicksPaper ? 3 : b.effect == kPicksRock ? 1 : b.effect == kPicksScissors ? 2 : 0;
        EXPECT_EQ(duelpick::Game.LeftChoice, expected_left) << where;
        EXPECT_EQ(duelpick::PickCount, pick ? 1 : b.effect == kNothing ? 3 : 0) << where;
        if (b.effect == kOpensLeft || b.effect == kOpensRight) {
          EXPECT_EQ(duelpick::Starter, b.effect == kOpensLeft ? 1 : 2) << where;
        }
      }
    }
  }
}

TEST_F(GameFixture, ExampleGames) {
  struct Game {
    std::pair<int, int> box, first, second;
    int left, right;
    const char* sign;
    int left_score, right_score;
    const char* announced;  // after the second pick; nothing before it
  };
  const Game games[] = {
      {kLeftBox, kRock, kScissors, 1, 5, ">", 1, 0,
       "Слева КАМЕНЬ, справа НОЖНИЦЫ. Выиграл левый игрок. Счёт: левый 1, правый 0."},
      {kRightBox, kRock, kScissors, 2, 4, "<", 1, 1,
       "Слева НОЖНИЦЫ, справа КАМЕНЬ. Выиграл правый игрок. Счёт: левый 1, правый 1."},
      {kLeftBox, kPaper, kPaper, 3, 6, "=", 1, 1, "Слева БУМАГА, справа БУМАГА. Ничья. Счёт: левый 1, правый 1."},
  };
  for (const Game& g : games) {
    const size_t announced = headless::Announcements().size();
    Press(g.box);
    Press(g.first);
    EXPECT_EQ(headless::Announcements().size(), announced) << "a choice told before the reveal";
    Press(g.second);
    ASSERT_EQ(headless::Announcements().size(), announced + 1);
    EXPECT_EQ(headless::Announcements().back(), g.announced);
    EXPECT_EQ(duelpick::Game.LeftChoice, g.left);
    EXPECT_EQ(duelpick::Game.RightChoice, g.right);
    EXPECT_EQ(duelpick::Game.ResultSign, g.sign);
    EXPECT_EQ(duelpick::Game.LeftScore, g.left_score);
    EXPECT_EQ(duelpick::Game.RightScore, g.right_score);
  }
}

// The reveal draws the board again (the words in black, the stars in the navy the reveal set, the navy
// words it draws first covered by the picture), then the sign and the scores over it. The navy stays for
// the next board drawing's stars; the sign does not.
TEST_F(GameFixture, RevealShowsTheBoardThenTheSignAndScoresAndLeavesNavyForTheStars) {
  Press(kLeftBox);
  Press(kRock);
  Press(kScissors);
  const Frame revealed = Screen();
  EXPECT_TRUE(ShowsText(80, 30, 20, clBlack, clRed, rules::MouseLabels().Rock));
  EXPECT_TRUE(ShowsText(390, 30, 20, clBlack, clRed, rules::MouseLabels().Scissors));
  EXPECT_TRUE(ShowsText(295, 20, 26, clGreen, clRed, ">"));
  EXPECT_TRUE(ShowsText(20, 5, 36, clGreen, clRed, "1"));
  EXPECT_TRUE(ShowsText(550, 5, 36, clGreen, clRed, "0"));
  EXPECT_TRUE(ShowsText(187, 375, 20, clNavy, clRed, "*"));
  EXPECT_TRUE(ShowsText(425, 375, 20, clNavy, clRed, "*"));

  // The next board drawing: the same board, stars in navy, without the sign. Drawing the sign and the
  // scores on it gives the reveal's screen exactly.
  headless::Expose();
  Frame expected = Screen();
  for (const auto& [x, y, size, text] : {std::tuple{295, 20, 26, ">"}, {20, 5, 36, "1"}, {550, 5, 36, "0"}}) {
    testing_support::DrawText(expected, x, y, size, clGreen, clRed, text);
  }
  std::string difference;
  EXPECT_TRUE(testing_support::SameFrames(revealed, expected, &difference)) << difference;
  EXPECT_TRUE(ShowsText(187, 375, 20, clNavy, clRed, "*"));
  EXPECT_FALSE(ShowsText(295, 20, 26, clGreen, clRed, ">"));
  // An opening redraws the board: last words stay until the next reveal.
  Press(kRightBox);
  EXPECT_TRUE(ShowsText(390, 30, 20, clBlack, clRed, rules::MouseLabels().Scissors));
  EXPECT_TRUE(ShowsText(187, 375, 20, clGreen, clRed, "*"));
}

TEST_F(GameFixture, DoubleClickOnOneObjectRevealsADrawAndAnyButtonPicks) {
  Press(kLeftBox);
  Press(kScissors, mbRight);
  Press(kScissors, mbRight, TShiftState(ssDouble));
  EXPECT_EQ(duelpick::Game.ResultSign, "=");
  EXPECT_EQ(duelpick::Game.LeftChoice, 2);
  EXPECT_EQ(duelpick::Game.RightChoice, 5);
  Press(kRightBox, mbMiddle);
  EXPECT_EQ(duelpick::PickCount, 0);
}

TEST_F(GameFixture, PicksWhileNoGameIsOpenAreForgottenByTheNextOpening) {
  Press(kPaper);
  Press(kRock);
  EXPECT_EQ(duelpick::PickCount, 5);
  Press(kLeftBox);
  EXPECT_EQ(duelpick::Game.LeftChoice, 0);
  EXPECT_EQ(duelpick::Game.RightChoice, 0);
  Press(kRock);
  Press(kPaper);
  EXPECT_EQ(duelpick::Game.ResultSign, "<");
}

TEST_F(GameFixture, PickCountStopsAtTheLargestValueInsteadOfWrapping) {
  duelpick::PickCount = std::numeric_limits<int32_t>::max();
  Press(kPaper);
  EXPECT_EQ(duelpick::PickCount, std::numeric_limits<int32_t>::max());
  Press(kLeftBox);
  EXPECT_EQ(duelpick::PickCount, 0);
}

TEST_F(DuelpickFixture, AfterAFailedLoadTheFirstGameNeedsNoOpeningAndRightPicksFirst) {
  Start();  // no key.bmp
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  headless::Click(kLeftBox.first, kLeftBox.second);
  EXPECT_EQ(duelpick::PickCount, 0) << "the start boxes do not respond";
  headless::Click(kRock.first, kRock.second);
  EXPECT_EQ(duelpick::Game.RightChoice, 4);
  headless::Click(kScissors.first, kScissors.second);
  EXPECT_EQ(duelpick::Game.LeftChoice, 2);
  EXPECT_EQ(duelpick::Game.ResultSign, "<");
  EXPECT_EQ(duelpick::Game.RightScore, 1);
  headless::Click(kLeftBox.first, kLeftBox.second);
  EXPECT_EQ(duelpick::Starter, 1) << "after the first reveal the start boxes work";
}

}  // namespace
}  // namespace duelpick_test
