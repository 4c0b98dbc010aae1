// End-to-end tests of both programs under a German locale (LANG=de_DE.UTF-8), as a German desktop starts
// them: the caption is German, and after a game the window is, pixel for pixel, the German picture the
// language tests keep (tests/languages/pictures), drawn there on the headless backend.
//
// A new machine has only the C and POSIX locales, and the C library gives a program the locale LANG names
// only where it is installed: the suite makes de_DE.UTF-8 with localedef (Debian: locales) in a folder of
// its own and points LOCPATH at it, and fails when that cannot be done.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "duelpad_screen.h"
#include "e2e_support.h"
#include "forms/core/frame.h"
#include "launched_program.h"
#include "tests/support/expected_picture.h"
#include "x_desktop.h"

namespace e2e::language {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path kPictures = fs::path(DUEL_SOURCE_DIR) / "tests" / "languages" / "pictures";
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGreen{0, 128, 0};
constexpr int kMinSignPixels = 20;
constexpr auto kRevealTimeout = 15s;  // the countdown's 6.9 s and a loaded machine

// The program's window as a frame of the layer, to be compared with a picture it would draw.
forms::Frame AsFrame(const Picture& picture) {
  forms::Frame frame(picture.Width(), picture.Height(), 0);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const Rgb c = picture.At(x, y);
      frame.At(x, y) = forms::Pixel{c.r} << 16 | forms::Pixel{c.g} << 8 | forms::Pixel{c.b};
    }
  }
  return frame;
}

class GermanLocaleTest : public ProgramTest {
 protected:
  // Makes the locale once for the suite, and the environment every program is started in: LANG names it,
  // nothing overrides it.
  static void SetUpTestSuite() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/duel-locales.XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return;
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >'" + folder +
                                "/localedef.log' 2>&1";
    if (std::system(command.c_str()) != 0) {
      locale_error_ = "cannot make the locale de_DE.UTF-8 with localedef (Debian: locales); see " + folder +
                      "/localedef.log";
      return;
    }
    locales_ = folder;
    setenv("LOCPATH", folder.c_str(), 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(variable);
    // What the programs will get: the C library's answer to LANG, here, with the same environment.
    const char* resolved = std::setlocale(LC_MESSAGES, "");
    if (resolved == nullptr || std::string(resolved) != "de_DE.UTF-8") {
      locale_error_ = "LANG=de_DE.UTF-8 with LOCPATH=" + folder + " does not give the German locale";
    }
    std::setlocale(LC_MESSAGES, "C");
  }
  static void TearDownTestSuite() {
    if (locales_.empty()) return;
    std::error_code ignored;
    fs::remove_all(locales_, ignored);
    unsetenv("LOCPATH");
    unsetenv("LANG");
  }

  void SetUp() override {
    ASSERT_TRUE(locale_error_.empty()) << locale_error_;
    ProgramTest::SetUp();
  }

  // The window's caption as the desktop shows it.
  void ExpectCaption(const std::string& caption) {
    EXPECT_EQ(desktop_->TextProperty(window_, "_NET_WM_NAME").value_or("(none)"), caption);
  }

  // Waits for the reveal's sign (in `colour`, in `sign_area`), then compares the settled window with the
  // picture.
  void ExpectPictureAfterTheGame(Box sign_area, Rgb colour, const char* picture_name) {
    ASSERT_TRUE(PollUntil(
        [&] { return ReadSign(desktop_->Capture(window_), sign_area, colour, kMinSignPixels) != Sign::kNone; },
        kRevealTimeout))
        << "no sign after the game";
    EXPECT_EQ(testing_support::DifferenceFromPicture(AsFrame(SettledPicture()), kPictures / picture_name), "");
  }

  static inline std::string locales_;
  static inline std::string locale_error_;
};

// duelpad: Enter, left rock (Z), right scissors (keypad 2), the reveal.
TEST_F(GermanLocaleTest, DuelpadSpeaksGerman) {
  program_ = std::make_unique<LaunchedProgram>(DUELPAD_PROGRAM);
  ASSERT_TRUE(program_->Started());
  ASSERT_NO_FATAL_FAILURE(FindWindow([&] { return desktop_->PixelAt(window_, duelpad::kSquareCentre) == duelpad::kBlue; },
                                     "the blue square", duelpad::kRestingPoint));
  ExpectCaption("SCHERE-STEIN-PAPIER              ");
  for (const unsigned key : {keycode::kReturn, keycode::kZ, keycode::kKeypad2}) desktop_->TapKey(key);
  ExpectPictureAfterTheGame(duelpad::kSignArea, duelpad::kNavy, "duelpad-de-reveal.bmp");
}

// duelpick: the left player opens, picks the rock, the right player the scissors.
TEST_F(GermanLocaleTest, DuelpickSpeaksGerman) {
  const std::string folder = locales_ + "/duelpick";
  ASSERT_TRUE(fs::create_directory(folder));
  ASSERT_TRUE(fs::copy_file(DUELPICK_KEY_BMP, folder + "/key.bmp"));
  program_ = std::make_unique<LaunchedProgram>(DUELPICK_PROGRAM, folder);
  ASSERT_TRUE(program_->Started());
  constexpr Point kResting{10, 200};
  ASSERT_NO_FATAL_FAILURE(
      FindWindow([&] { return desktop_->PixelAt(window_, {172, 390}) == kBlack; }, "the start bar", kResting));
  ExpectCaption("SCHERE STEIN PAPIER");
  for (const Point at : {Point{195, 390}, Point{120, 300}, Point{500, 250}}) {
    desktop_->Click(window_, at, 1);
    desktop_->MovePointer(window_, kResting);
  }
  ExpectPictureAfterTheGame(Box{295, 20, 340, 62}, kGreen, "duelpick-de-reveal.bmp");
}

}  // namespace
}  // namespace e2e::language
