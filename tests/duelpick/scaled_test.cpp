// The mouse edition on screens of 100 %, 150 % and 200 %: the first board and a reveal.
#include "tests/duelpick/duelpick_fixture.h"
#include "tests/support/scaled_screens.h"

namespace duelpick_test {
namespace {

using testing_support::AllPixels;

constexpr int kDensities[] = {96, 144, 192};
const Pixel kRed = ColorToPixel(clRed);
const Pixel kBlack = ColorToPixel(clBlack);


struct DuelpickAtScale : DuelpickFixture {
  // Runs the program on a screen of `dpi`, in a folder holding the real picture, up to a reveal, with
  // `fonts` in place of the real face when given; then tells whether it draws anything beyond the scaled
  // client area. Presses are given at the device pixel where the design pixel starts.
  // With `full_screen`, the game is played after F11 on a screen of that size, the presses at the same
  // design pixels; with `repaint`, after a repaint of the whole window (the board F11 shows is one: a
  // repaint draws with the canvas's colours the first paint left).
  testing_support::FirstAndReveal RunAt(int dpi, FontEngine* fonts, bool* nothing_outside = nullptr,
                                        const Rect* full_screen = nullptr, ClientLayout* layout_out = nullptr,
                                        bool repaint = false) {
    headless::Session session("duelpick", dpi);
    duelpick::ResetProgramState();
    WritePicture(ReadBytes(kRealPicture));
    if (full_screen != nullptr) headless::SetScreenSize(full_screen->Right, full_screen->Bottom);
    testing_support::StartWithFace(duelpick::Form1, fonts);
    if (full_screen != nullptr) headless::PressKey(VK_F11);
    if (repaint) headless::Expose();
    const ClientLayout layout = duelpick::Form1->Layout();
    if (layout_out != nullptr) *layout_out = layout;
    testing_support::FirstAndReveal screens;
    screens.first = headless::Screen();
    for (const auto& [x, y] : {std::pair{195, 390}, std::pair{120, 300}, std::pair{500, 250}}) {
      headless::Click(layout.left + static_cast<int>(layout.scale.Edge(x)),
                      layout.top + static_cast<int>(layout.scale.Edge(y)));
    }
    screens.reveal = headless::Screen();
    if (nothing_outside != nullptr) *nothing_outside = testing_support::NothingBeyondTheClientArea();
    return screens;
  }
};

// In full screen a game played by presses looks as in a window at the largest density that fits, centred,
// the form's colour around it, whatever the desktop's density (474 on a 4K screen, at 100 % or 150 %).
TEST_F(DuelpickAtScale, FullScreenShowsTheGameAtTheLargestFittingScaleCentred) {
  struct Case {
    int desktop_dpi, width, height;
  };
  for (const Case c : {Case{96, 3840, 2160}, Case{144, 3840, 2160}, Case{96, 1920, 1080}, Case{144, 1280, 1024}}) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " at " << c.desktop_dpi);
    testing_support::FullScreenRun run;
    const Rect screen{0, 0, c.width, c.height};
    run.screens = RunAt(c.desktop_dpi, nullptr, nullptr, &screen, &run.layout);
    testing_support::ExpectWindowCentredWithFaceAround(
        run, RunAt(run.layout.scale.Dpi(), nullptr, nullptr, nullptr, nullptr, /*repaint=*/true));
  }
}

// At 96 dpi the screens are the pictures in pictures/, as before the layer had a scale; at 192 they are
// those screens doubled.
TEST_F(DuelpickAtScale, AtOneTheScreensAreAsBeforeAndAtTwoTheyAreDoubled) {
  const auto pictures = std::filesystem::path(DUEL_SOURCE_DIR) / "tests" / "duelpick" / "pictures";
  testing_support::ExpectAsBeforeAtOneAndDoubledAtTwo(
      [&](int dpi, FontEngine* fonts) { return RunAt(dpi, fonts); }, pictures);
}

// With the real face, at every factor: the client area scaled, the start bar's outlines one line wide on
// their mapped edges, each text in its mapped cell as the canvas draws it at the scaled em, and nothing
// outside the scaled client area.
TEST_F(DuelpickAtScale, EveryFactorDrawsEachElementAtItsMappedPlace) {
  for (const int dpi : kDensities) {
    SCOPED_TRACE(dpi);
    const Scale scale(dpi);
    bool nothing_outside = false;
    const testing_support::FirstAndReveal screens = RunAt(dpi, nullptr, &nothing_outside);
    EXPECT_TRUE(nothing_outside);
    const Frame& first = screens.first;
    EXPECT_EQ(first.Width(), scale.Edge(601));
    EXPECT_EQ(first.Height(), scale.Edge(437));
    const int line = scale.LineWidth();
    const Rect bar = scale.Area({172, 370, 457, 410});
    const Rect left_box = scale.Area({172, 370, 217, 410});
    std::string where;
    for (const Rect& side : {Rect{bar.Left, bar.Top, bar.Right, bar.Top + line},
                             Rect{bar.Left, bar.Bottom - line, bar.Right, bar.Bottom},
                             Rect{bar.Left, bar.Top, bar.Left + line, bar.Bottom},
                             Rect{left_box.Right, bar.Top, left_box.Right + line, bar.Bottom}}) {
      EXPECT_TRUE(AllPixels(first, side, kBlack, &where)) << where;
    }
    EXPECT_TRUE(AllPixels(first, {bar.Left + line, bar.Top + line, bar.Left + 2 * line + 2, bar.Bottom - line}, kRed,
                          &where))
        << where;
    const auto shows = [&](const Frame& screen, int x, int y, int size, TColor colour, const AnsiString& text) {
      return testing_support::ShowsText(screen, x, y, size, colour, clRed, text, scale);
    };
    EXPECT_TRUE(shows(first, 220, 375, 20, clBlack, duelpick::kGameText));
    EXPECT_TRUE(shows(first, 187, 375, 20, clWindowText, duelpick::kStartMark));
    EXPECT_TRUE(shows(first, 20, 5, 36, clGreen, "0"));
    EXPECT_TRUE(shows(first, 550, 5, 36, clGreen, "0"));
    const Frame& reveal = screens.reveal;
    EXPECT_TRUE(shows(reveal, 80, 30, 20, clBlack, Utf8ToAnsi("  КАМЕНЬ  ")));
    EXPECT_TRUE(shows(reveal, 390, 30, 20, clBlack, Utf8ToAnsi("НОЖНИЦЫ")));
    EXPECT_TRUE(shows(reveal, 295, 20, 26, clGreen, ">"));
    EXPECT_TRUE(shows(reveal, 20, 5, 36, clGreen, "1"));
  }
}

}  // namespace
}  // namespace duelpick_test
