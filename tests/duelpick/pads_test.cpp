// The mouse edition played with game controllers on the headless backend: Start is a press in the pad's
// side's start box; then the opener's pad picks first and the other's second, as presses on the objects;
// a pick from the pad whose turn it is not does nothing.
#include "duelpick/choice_presses.h"
#include "tests/duelpick/duelpick_fixture.h"

namespace duelpick_test {
namespace {

// Pad ids for the two controllers; the fixture expects the first to be given the left side and the
// second the right side.
constexpr int64_t kLeftPad = 3, kRightPad = 4;

// EXPECT rather than ASSERT in the constructor: a wrong side assignment is reported, but the test
// body still runs.
struct PadFixture : DuelpickFixture {
  PadFixture() {
    StartWithRealPicture();
    EXPECT_EQ(headless::ConnectPad(kLeftPad), PadSide::Left);
    EXPECT_EQ(headless::ConnectPad(kRightPad), PadSide::Right);
  }
  // Yields an empty string when nothing has been announced, so back() is never called on an empty
  // list.
  static std::string LastAnnounced() {
    return headless::Announcements().empty() ? "" : headless::Announcements().back();
  }
};

TEST_F(PadFixture, GamesOpenedFromEitherSideAndWrongTurnPicksIgnored) {
  struct Press {
    int64_t pad;
    PadButton button;
    // Checked after each press: 0 once a game is open, 1 after the first pick, 3 after the reveal.
    int pick_count_after;  // 3: no game open
  };
  const struct {
    const char* name;
    std::vector<Press> presses;
    const char* announced;
  } games[] = {
      {"left opens; the right pad's early pick and the left's second do nothing",
       {{kLeftPad, PadButton::Start, 0},
        {kRightPad, PadButton::East, 0},
        {kLeftPad, PadButton::West, 1},
        {kLeftPad, PadButton::South, 1},
        {kRightPad, PadButton::South, 3}},
       "Слева КАМЕНЬ, справа НОЖНИЦЫ. Выиграл левый игрок. Счёт: левый 1, правый 0."},
      {"right opens with the D-pad picks; Start mid-game and the left's first pick do nothing",
       {{kRightPad, PadButton::Start, 0},
        {kLeftPad, PadButton::DpadLeft, 0},
        {kLeftPad, PadButton::Start, 0},
        {kRightPad, PadButton::DpadRight, 1},
        {kRightPad, PadButton::DpadDown, 1},
        {kLeftPad, PadButton::DpadDown, 3}},
       "Слева НОЖНИЦЫ, справа БУМАГА. Выиграл левый игрок. Счёт: левый 2, правый 0."},
      {"no game open: picks do nothing, then a game",
       {{kLeftPad, PadButton::East, 3},
        {kRightPad, PadButton::East, 3},
        {kRightPad, PadButton::Start, 0},
        {kRightPad, PadButton::East, 1},
        {kLeftPad, PadButton::East, 3}},
       "Слева БУМАГА, справа БУМАГА. Ничья. Счёт: левый 2, правый 0."},
  };
  // The games share one session, so the scores carry over: left 1, then 2, then still 2 after the
  // draw.
  for (const auto& g : games) {
    const size_t announced = headless::Announcements().size();
    for (const Press& p : g.presses) {
      headless::PressPadButton(p.pad, p.button);
      EXPECT_EQ(duelpick::PickCount, p.pick_count_after) << g.name;
    }
    // Exactly one announcement per game, the reveal; ignored presses must add none.
    EXPECT_EQ(headless::Announcements().size(), announced + 1) << g.name;
    EXPECT_EQ(LastAnnounced(), g.announced) << g.name;
  }
}

// Left Start, left East and right West must leave the same screen as mouse clicks on the left box,
// paper and rock.
TEST_F(PadFixture, AGamePlayedWithPadsShowsWhatTheSameClicksShow) {
  headless::PressPadButton(kLeftPad, PadButton::Start);
  headless::PressPadButton(kLeftPad, PadButton::East);
  headless::Click(300, 390);  // the mouse still works beside the pads: the bar's middle does nothing
  headless::PressPadButton(kRightPad, PadButton::West);
  const Frame with_pads = Screen();

  // A fresh session with reset state in the same folder, so Start finds the key.bmp the fixture
  // wrote and loads the same picture.
  headless::Session mouse("duelpick");
  duelpick::ResetProgramState();
  Start();
  for (const auto& [x, y] : {std::pair{190, 390}, std::pair{300, 150}, std::pair{120, 300}}) headless::Click(x, y);
  std::string difference;
  EXPECT_TRUE(testing_support::SameFrames(Screen(), with_pads, &difference)) << difference;
}

TEST_F(PadFixture, EachPadPressLiesInItsAreaAloneAndNoButtonEndsTheProgram) {
  // Each pick is mapped in a game the left player opened with no pick yet; its point must lie in
  // its own area and, by the count, in no other pick area.
  for (const duelpick::ChoicePress& pick : duelpick::kPickPresses) {
    duelpick::PickCount = 0;
    duelpick::Starter = 1;
    const PadAction action = duelpick::PadButtonAction(PadSide::Left, pick.face_button);
    int areas = 0;
    for (const duelpick::PickArea& object : duelpick::kPickAreas) areas += object.area.Contains(action.x, action.y);
    EXPECT_TRUE(pick.area.Contains(action.x, action.y));
    EXPECT_EQ(areas, 1);
  }
  // No game open. Then every button from both pads, three rounds over, so openings, picks and
  // reveals all get pressed; none may throw or end the application.
  duelpick::PickCount = 3;
  const PadButton all[] = {PadButton::Start,    PadButton::West,     PadButton::South,
                           PadButton::East,     PadButton::North,    PadButton::DpadLeft,
                           PadButton::DpadDown, PadButton::DpadRight, PadButton::DpadUp};
  for (int round = 0; round < 3; ++round) {
    for (const PadButton button : all) {
      for (const int64_t pad : {kLeftPad, kRightPad}) EXPECT_NO_THROW(headless::PressPadButton(pad, button));
    }
  }
  EXPECT_FALSE(Application->Terminated());
}

}  // namespace
}  // namespace duelpick_test
