// The keyboard edition played with game controllers on the headless backend: a pad's Start is Enter, its
// face buttons and D-pad choose as the keys of its side do, beside the keyboard.
#include "duelpad/choice_keys.h"
#include "tests/duelpad/duelpad_fixture.h"

namespace duelpad_test {
namespace {

// Pad ids handed to ConnectPad. The fixture connects them in this order, and the first connected
// pad takes the left side.
constexpr int64_t kLeftPad = 7, kRightPad = 9;

struct PadFixture : DuelpadFixture {
  // Start runs before either pad connects. The expectations check that each pad is given the side
  // the tests rely on.
  PadFixture() {
    Start();
    EXPECT_EQ(headless::ConnectPad(kLeftPad), PadSide::Left);
    EXPECT_EQ(headless::ConnectPad(kRightPad), PadSide::Right);
  }
  // Lets the countdown run to the reveal and returns what it said.
  std::string Reveal() {
    // 6900 ms carries an opened game through its countdown to the reveal. With no announcement
    // yet, the method returns an empty string.
    headless::Advance(6900);
    return headless::Announcements().empty() ? "" : headless::Announcements().back();
  }
};

// West and D-pad Left, South and D-pad Down, and East and D-pad Right are each expected to give
// one word. The check is made from the left pad and again from the right pad.
TEST_F(PadFixture, EveryChoiceButtonChoosesAsItsSidesKey) {
  const struct {
    PadButton button;
    const char* word;
  } buttons[] = {
      {PadButton::West, "КАМЕНЬ"},     {PadButton::DpadLeft, "КАМЕНЬ"},  {PadButton::South, "НОЖНИЦЫ"},
      {PadButton::DpadDown, "НОЖНИЦЫ"}, {PadButton::East, "БУМАГА"},      {PadButton::DpadRight, "БУМАГА"},
  };
  for (const auto& b : buttons) {
    // The left pad against the right player's keyboard, then the right pad against the left's.
    headless::PressPadButton(kLeftPad, PadButton::Start);
    headless::PressPadButton(kLeftPad, b.button);
    headless::PressKey(VK_NUMPAD2);
    EXPECT_NE(Reveal().find(std::string("Слева ") + b.word + ", справа НОЖНИЦЫ"), std::string::npos) << b.word;
    // Enter opens the next game and 'X' gives the left НОЖНИЦЫ. The same button on the right pad
    // must then choose the same word for the right side.
    headless::PressKey(VK_RETURN);
    headless::PressKey('X');
    headless::PressPadButton(kRightPad, b.button);
    EXPECT_NE(Reveal().find(std::string("Слева НОЖНИЦЫ, справа ") + b.word), std::string::npos) << b.word;
  }
}

TEST_F(PadFixture, AGamePlayedWithPadsShowsWhatTheSameKeysShow) {
  // The right pad opens the game, chooses БУМАГА, and tries to change it. The left pad chooses
  // КАМЕНЬ, so the right player wins 0 to 1.
  headless::PressPadButton(kRightPad, PadButton::Start);
  headless::PressPadButton(kRightPad, PadButton::East);
  headless::PressPadButton(kRightPad, PadButton::West);  // only the first choice counts
  headless::PressPadButton(kLeftPad, PadButton::DpadLeft);
  headless::PressPadButton(kLeftPad, PadButton::Start);  // Start during the countdown does nothing
  EXPECT_EQ(Reveal(), "Слева КАМЕНЬ, справа БУМАГА. Выиграл правый игрок. Счёт: левый 0, правый 1.");
  const Frame with_pads = Screen();

  // A fresh session with reset state replays the game from the keyboard. Its final screen must
  // match the pad game's pixel for pixel.
  headless::Session keys("duelpad");
  duelpad::ResetProgramState();
  Start();
  // Each key mirrors the pad press at the same step: Enter for Start, Numpad 3 for East, Numpad 1
  // for West, and 'Z' for D-pad Left.
  for (const WORD key : {WORD{VK_RETURN}, WORD{VK_NUMPAD3}, WORD{VK_NUMPAD1}, WORD{'Z'}, WORD{VK_RETURN}}) {
    headless::PressKey(key);
  }
  headless::Advance(6900);
  std::string difference;
  EXPECT_TRUE(testing_support::SameFrames(Screen(), with_pads, &difference)) << difference;
}

TEST_F(PadFixture, AThirdPadIsIgnoredUntilASideIsFreedAndTakenByTheNextPad) {
  constexpr int64_t kThird = 11, kFourth = 12;
  // With both sides taken, the third pad gets no side, and its Start opens nothing.
  EXPECT_EQ(headless::ConnectPad(kThird), std::nullopt);
  headless::PressPadButton(kThird, PadButton::Start);
  headless::Advance(7000);
  EXPECT_TRUE(headless::Announcements().empty()) << "the third pad opened a game";

  headless::DisconnectPad(kLeftPad);
  headless::PressPadButton(kThird, PadButton::Start);
  headless::Advance(7000);
  EXPECT_TRUE(headless::Announcements().empty()) << "the waiting third pad took the freed side";

  // A side freed by a disconnect goes only to a pad connected afterwards, here the fourth.
  EXPECT_EQ(headless::ConnectPad(kFourth), PadSide::Left);
  headless::PressPadButton(kFourth, PadButton::Start);
  headless::PressPadButton(kFourth, PadButton::South);
  headless::PressPadButton(kLeftPad, PadButton::East);  // gone: nothing
  headless::PressPadButton(kRightPad, PadButton::South);
  EXPECT_EQ(Reveal(), "Слева НОЖНИЦЫ, справа НОЖНИЦЫ. Ничья. Счёт: левый 0, правый 0.");
}

TEST_F(PadFixture, NoPadButtonEndsTheProgramInAnyPhase) {
  const PadButton all[] = {PadButton::Start,    PadButton::West,     PadButton::South,
                           PadButton::East,     PadButton::North,    PadButton::DpadLeft,
                           PadButton::DpadDown, PadButton::DpadRight, PadButton::DpadUp};
  // Five rounds of 2300 ms each press every button on both pads as the game moves through its
  // phases.
  for (int phase = 0; phase < 5; ++phase) {
    for (const PadButton button : all) {
      for (const int64_t pad : {kLeftPad, kRightPad}) {
        EXPECT_NO_THROW(headless::PressPadButton(pad, button)) << "phase " << phase;
      }
    }
    headless::Advance(2300);
  }
  EXPECT_FALSE(Application->Terminated());
}

}  // namespace
}  // namespace duelpad_test
