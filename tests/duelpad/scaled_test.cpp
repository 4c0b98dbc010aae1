// The keyboard edition on screens of 100 %, 150 % and 200 %: the first paint and a reveal.
#include "tests/duelpad/duelpad_fixture.h"
#include "tests/support/scaled_screens.h"

namespace duelpad_test {
namespace {

using testing_support::AllPixels;

constexpr int kDensities[] = {96, 144, 192};


// Runs the program on a screen of `dpi` up to a reveal, with `fonts` in place of the real face when given;
// then tells whether it draws anything beyond the scaled client area.
// With `full_screen`, the game is played after F11 on a screen of that size.
testing_support::FirstAndReveal RunAt(int dpi, FontEngine* fonts, bool* nothing_outside = nullptr,
                                      const Rect* full_screen = nullptr, ClientLayout* layout = nullptr) {
  headless::Session session("duelpad", dpi);
  duelpad::ResetProgramState();
  if (full_screen != nullptr) headless::SetScreenSize(full_screen->Right, full_screen->Bottom);
  testing_support::StartWithFace(duelpad::Form1, fonts);
  if (full_screen != nullptr) headless::PressKey(VK_F11);
  if (layout != nullptr) *layout = duelpad::Form1->Layout();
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

testing_support::FullScreenRun RunFullScreen(int dpi, int screen_width, int screen_height) {
  testing_support::FullScreenRun run;
  const Rect screen{0, 0, screen_width, screen_height};
  run.screens = RunAt(dpi, nullptr, nullptr, &screen, &run.layout);
  return run;
}

// In full screen a game looks as in a window at the largest density that fits, centred, the form's colour
// around it, whatever the desktop's density. Where that density is beyond any desktop's (597 on a 4K
// screen), the screens are those of every other desktop density.
TEST(DuelpadFullScreen, TheGameAtTheLargestFittingScaleCentred) {
  struct Case {
    int desktop_dpi, width, height;
  };
  for (const Case c : {Case{96, 1920, 1080}, Case{144, 1366, 768}, Case{96, 1280, 1024}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.desktop_dpi);
    const testing_support::FullScreenRun run = RunFullScreen(c.desktop_dpi, c.width, c.height);
    ASSERT_LE(run.layout.scale.Dpi(), Scale::kMaxDpi);
    testing_support::ExpectWindowCentredWithFaceAround(run, RunAt(run.layout.scale.Dpi(), nullptr));
  }
  const testing_support::FullScreenRun at_96 = RunFullScreen(96, 3840, 2160);
  const testing_support::FullScreenRun at_150 = RunFullScreen(144, 3840, 2160);
  EXPECT_EQ(at_96.layout.scale.Dpi(), 597);
  std::string difference;
  EXPECT_TRUE(testing_support::SameFrames(at_96.screens.reveal, at_150.screens.reveal, &difference)) << difference;
  const Rect area = at_96.layout.Area();
  for (const Frame* full : {&at_96.screens.first, &at_96.screens.reveal}) {
    using testing_support::CountPixels;
    EXPECT_EQ(CountPixels(*full, full->Bounds(), kFace) - CountPixels(*full, area, kFace),
              3840 * 2160 - (area.Right - area.Left) * (area.Bottom - area.Top));
  }
  const Scale scale = Scale::Fitted(597);
  const Frame first = testing_support::Cut(at_96.screens.first, area);
  const Frame reveal = testing_support::Cut(at_96.screens.reveal, area);
  EXPECT_TRUE(AllPixels(first, scale.Area({250, 50, 350, 150}), kBlue));
  EXPECT_TRUE(testing_support::ShowsText(first, 217, 5, 20, clBlack, clBtnFace, duelpad::TitleText(), scale));
  EXPECT_TRUE(testing_support::ShowsText(reveal, 270, 160, 54, clNavy, clBtnFace, ">", scale));
  EXPECT_TRUE(testing_support::ShowsText(reveal, 20, 5, 36, clGreen, clBtnFace, "1", scale));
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
