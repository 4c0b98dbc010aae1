// The keyboard edition on screens of 100 %, 150 % and 200 %: the first paint and a reveal.
#include "tests/duelpad/duelpad_fixture.h"
#include "tests/support/scaled_screens.h"

namespace duelpad_test {
namespace {

using testing_support::AllPixels;

constexpr int kDensities[] = {96, 144, 192};


// Runs the program on a screen of `dpi` up to a reveal, with `fonts` in place of the real face when given;
// then tells whether it draws anything beyond the scaled client area.
testing_support::FirstAndReveal RunAt(int dpi, FontEngine* fonts, bool* nothing_outside = nullptr) {
  headless::Session session("duelpad", dpi);
  duelpad::ResetProgramState();
  testing_support::StartWithFace(duelpad::Form1, fonts);
  testing_support::FirstAndReveal screens;
  screens.first = headless::Screen();
  headless::PressKey(VK_RETURN);
  headless::PressKey('Z');
  headless::PressKey(VK_NUMPAD2);
  headless::Advance(6900);
  screens.reveal = headless::Screen();
  if (nothing_outside != nullptr) *nothing_outside = testing_support::NothingBeyondTheClientArea();
  return screens;
}

// At 96 dpi the screens are the pictures in pictures/, as before the layer had a scale; at 192 they are
// those screens doubled.
TEST(DuelpadAtScale, AtOneTheScreensAreAsBeforeAndAtTwoTheyAreDoubled) {
  const auto pictures = std::filesystem::path(DUEL_SOURCE_DIR) / "tests" / "duelpad" / "pictures";
  testing_support::ExpectAsBeforeAtOneAndDoubledAtTwo(
      [](int dpi, FontEngine* fonts) { return RunAt(dpi, fonts); }, pictures);
}

// With the real face, at every factor: the client area scaled, the square on its mapped edges, each text
// in its mapped cell as the canvas draws it at the scaled em, and nothing outside the scaled client area.
TEST(DuelpadAtScale, EveryFactorDrawsEachElementAtItsMappedPlace) {
  for (const int dpi : kDensities) {
    SCOPED_TRACE(dpi);
    const Scale scale(dpi);
    bool nothing_outside = false;
    const testing_support::FirstAndReveal screens = RunAt(dpi, nullptr, &nothing_outside);
    EXPECT_TRUE(nothing_outside);
    const Frame& first = screens.first;
    EXPECT_EQ(first.Width(), scale.Edge(617));
    EXPECT_EQ(first.Height(), scale.Edge(266));
    const Rect square = scale.Area({250, 50, 350, 150});
    std::string where;
    EXPECT_TRUE(AllPixels(first, square, kBlue, &where)) << where;
    EXPECT_TRUE(AllPixels(first, {square.Left - 1, square.Top - 1, square.Right + 1, square.Top}, kFace, &where))
        << where;
    EXPECT_TRUE(AllPixels(first, {square.Left - 1, square.Bottom, square.Right + 1, square.Bottom + 1}, kFace, &where))
        << where;
    const auto shows = [&](const Frame& screen, int x, int y, int size, TColor colour, const AnsiString& text) {
      return testing_support::ShowsText(screen, x, y, size, colour, clBtnFace, text, scale);
    };
    EXPECT_TRUE(shows(first, 217, 5, 20, clBlack, duelpad::TitleText()));
    EXPECT_TRUE(shows(first, 15, 220, 20, clBlack, duelpad::KeyLegendText()));
    EXPECT_TRUE(shows(first, 20, 5, 36, clGreen, "0"));
    EXPECT_TRUE(shows(first, 550, 5, 36, clGreen, "0"));
    const Frame& reveal = screens.reveal;
    EXPECT_TRUE(shows(reveal, 40, 100, 26, clNavy, Utf8ToAnsi("  КАМЕНЬ")));
    EXPECT_TRUE(shows(reveal, 380, 100, 26, clNavy, Utf8ToAnsi("НОЖНИЦЫ")));
    EXPECT_TRUE(shows(reveal, 270, 160, 54, clNavy, ">"));
    EXPECT_TRUE(shows(reveal, 20, 5, 36, clGreen, "1"));
  }
}

}  // namespace
}  // namespace duelpad_test
