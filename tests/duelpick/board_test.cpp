// The mouse edition's window, picture and board drawing.
#include <cstdio>
#include <cstdlib>

#include "assets/program_icon.h"
#include "forms/core/font_engine.h"
#include "tests/duelpick/duelpick_fixture.h"

namespace duelpick_test {
namespace {

using testing_support::AllPixels;
using testing_support::CountPixels;

const Pixel kFace = ColorToPixel(clBtnFace);
const Pixel kRed = ColorToPixel(clRed);
const Pixel kBlack = ColorToPixel(clBlack);
const Pixel kGreen = ColorToPixel(clGreen);

// A spot inside the left start box that no text covers.
constexpr Rect kLeftBoxSpot{174, 372, 184, 376};

TEST_F(DuelpickFixture, WindowOpensWithItsCaptionPlaceSizeAndIconAndNoErrorBox) {
  StartWithRealPicture();
  testing_support::ExpectShownWindow({"КАМЕНЬ НОЖНИЦЫ БУМАГА", 320, 288, 601, 437, &assets::ProgramIcon});
  EXPECT_TRUE(headless::ErrorBoxes().empty());
}

TEST_F(DuelpickFixture, FirstBoardShowsThePictureTheRedBarAndTheScoresWithStarsInWindowText) {
  StartWithRealPicture();
  EXPECT_EQ(TakeSteps(), BoardSteps("601x437", "clRed", "clWindowText", "", "", "0", "0"));
  // The picture, pixel for pixel, where nothing is drawn over it.
  const TBitmap& picture = *duelpick::BoardPicture;
  for (const auto& [x, y] : {std::pair{300, 150}, std::pair{120, 300}, std::pair{500, 250}, std::pair{5, 430}}) {
    EXPECT_EQ(Screen().At(x, y), picture.Image().pixels[y * 601 + x]) << x << "," << y;
  }
  EXPECT_TRUE(AllPixels(Screen(), kLeftBoxSpot, kRed));
  EXPECT_EQ(Screen().At(172, 370), kBlack);
  EXPECT_EQ(Screen().At(456, 409), kBlack);
  EXPECT_EQ(Screen().At(217, 390), kBlack);  // the line between the left box and the "GAME" cell
  EXPECT_EQ(Screen().At(411, 390), kBlack);  // and between the "GAME" cell and the right box
  EXPECT_TRUE(ShowsText(220, 375, 20, clBlack, clRed, duelpick::kGameText));
  EXPECT_TRUE(ShowsText(20, 5, 36, clGreen, clRed, "0"));
  EXPECT_TRUE(ShowsText(550, 5, 36, clGreen, clRed, "0"));
}

TEST_F(DuelpickFixture, StarsTakeTheFontColourThePreviousDrawingLeft) {
  StartWithRealPicture();
  EXPECT_TRUE(ShowsText(187, 375, 20, clWindowText, clRed, "*"));
  headless::Expose();
  EXPECT_TRUE(ShowsText(187, 375, 20, clGreen, clRed, "*"));
  EXPECT_TRUE(ShowsText(425, 375, 20, clGreen, clRed, "*"));
}

struct FailedLoad {
  const char* name;
  std::optional<std::vector<uint8_t>> bytes;  // nothing: no file at all
  bool directory;
  std::string message;  // "%s" stands for the full path, "%r" for the system's reason
  const char* posix_reason = "";  // the reason on POSIX systems
};

std::vector<uint8_t> Bytes(std::string text) { return {text.begin(), text.end()}; }

TEST_F(DuelpickFixture, FailedLoadIsReportedBeforeTheWindowAndTheProgramRunsOnWithoutThePicture) {
  std::vector<uint8_t> truncated = ReadBytes(kRealPicture);
  truncated.resize(truncated.size() / 2);
  const FailedLoad cases[] = {
      // %r stands for the system's own description of the failure.
      {"missing", std::nullopt, false, "Cannot open file \"%s\". %r.", "No such file or directory"},
      {"a directory", std::nullopt, true, "Cannot open file \"%s\". %r.", "Is a directory"},
      {"1 byte", Bytes("B"), false, "Stream read error."},
      {"13 bytes", Bytes("BM34567890123"), false, "Stream read error."},
      {"not a bitmap", Bytes("GIF89a this is no bitmap at all"), false, "Bitmap image is not valid."},
      {"pixels cut short", truncated, false, "Bitmap image is not valid."},
  };
  for (const FailedLoad& c : cases) {
    TemporaryFolder here;
    headless::Session s("duelpick");
    duelpick::ResetProgramState();
    if (c.directory) fs::create_directory("key.bmp");
    if (c.bytes) {
      std::ofstream out("key.bmp", std::ios::binary);
      out.write(reinterpret_cast<const char*>(c.bytes->data()), static_cast<std::streamsize>(c.bytes->size()));
    }
    Application->Initialize();
    Application->CreateForm(duelpick::Form1);
    ASSERT_EQ(headless::ErrorBoxes().size(), 1u) << c.name;
    EXPECT_FALSE(headless::WindowShown()) << c.name << ": the box comes before the window";
    std::string expected = c.message;
    if (const size_t at = expected.find("%s"); at != std::string::npos) {
      expected.replace(at, 2, platform::ReadWholeFile("key.bmp").full_path);
    }
    if (const size_t at = expected.find("%r"); at != std::string::npos) {
      const std::string reason = platform::ReadWholeFile("key.bmp").error;
      EXPECT_FALSE(reason.empty()) << c.name;
#ifndef _WIN32
      EXPECT_EQ(reason, c.posix_reason) << c.name;
#endif
      expected.replace(at, 2, reason);
    }
    EXPECT_EQ(headless::ErrorBoxes()[0].text, expected) << c.name;
    EXPECT_EQ(headless::ErrorBoxes()[0].title, "duelpick") << c.name;
    // The rest of creation did not run.
    EXPECT_EQ(duelpick::PickCount, 0) << c.name;
    EXPECT_TRUE(duelpick::Form1->Timer1->Enabled) << c.name;
    EXPECT_TRUE(duelpick::BoardPicture && duelpick::BoardPicture->Empty()) << c.name;

    recording.Clear();
    duelpick::Form1->Canvas->AttachRecording(&recording);
    Application->MainForm->ShowWindow();
    headless::Pump();
    EXPECT_EQ(TakeSteps(), BoardSteps("0x0", "clBtnFace", "clWindowText", "", "", "0", "0")) << c.name;
    EXPECT_TRUE(AllPixels(Screen(), kLeftBoxSpot, kFace)) << c.name;
    EXPECT_TRUE(AllPixels(Screen(), {0, 100, 50, 360}, kFace)) << c.name << ": no picture";
    headless::Expose();
    EXPECT_TRUE(AllPixels(Screen(), kLeftBoxSpot, kRed)) << c.name << ": red from the second drawing on";
    duelpick::Form1->Canvas->AttachRecording(nullptr);
    // The timer keeps ticking into its empty handler.
    headless::Advance(2300 * 3);
    EXPECT_TRUE(headless::ErrorBoxes().size() == 1u);
  }
}

TEST_F(DuelpickFixture, EmptyFileGivesNoMessageAndABoardWithoutPictureWhoseStartBoxesWork) {
  WritePicture({});
  Start();
  EXPECT_TRUE(headless::ErrorBoxes().empty());
  EXPECT_EQ(TakeSteps(), BoardSteps("0x0", "clRed", "clWindowText", "", "", "0", "0"));
  EXPECT_EQ(duelpick::PickCount, 3);
  headless::Click(190, 390);
  EXPECT_EQ(duelpick::PickCount, 0);
  EXPECT_EQ(duelpick::Starter, 1);
}

TEST_F(DuelpickFixture, EnlargingLeavesTheBoardAtTheTopLeftAndTheRestInTheFaceColour) {
  StartWithRealPicture();
  const Frame before = Screen();
  headless::Resize(900, 600);
  EXPECT_TRUE(AllPixels(Screen(), {601, 0, 900, 600}, kFace));
  EXPECT_TRUE(AllPixels(Screen(), {0, 437, 900, 600}, kFace));
  for (int y = 0; y < 437; y += 7) {
    for (int x = 0; x < 601; x += 7) ASSERT_EQ(Screen().At(x, y), before.At(x, y)) << x << "," << y;
  }
}

TEST_F(DuelpickFixture, EscapeEndsTheProgramInEveryStateAndOtherKeysDoNothing) {
  struct Case {
    const char* state;
    std::vector<std::pair<int, int>> presses;
  };
  const Case cases[] = {
      {"no game", {}},
      {"opened", {{190, 390}}},
      {"between the picks", {{190, 390}, {300, 150}}},
  };
  for (const Case& c : cases) {
    headless::Session s("duelpick");
    duelpick::ResetProgramState();
    StartWithRealPicture();
    for (const auto& [x, y] : c.presses) headless::Click(x, y);
    TakeSteps();
    for (const WORD key : {WORD('Z'), WORD(VK_RETURN), WORD(VK_NUMPAD1), WORD(VK_SPACE)}) headless::PressKey(key);
    EXPECT_TRUE(TakeSteps().empty()) << c.state;
    int exit_code = -1;
    try {
      headless::PressKey(VK_ESCAPE);
    } catch (const headless::Halted& halted) {
      exit_code = halted.exit_code;
    }
    EXPECT_EQ(exit_code, 0) << c.state;
  }
}

#ifndef _WIN32
// The program's start as on the desktop, where the backend begins the face lookup as the program starts:
// key.bmp is read, and its failure reported, while the lookup still runs; the first board then draws its
// text. Runs in a fresh copy of this test program (the engine is made once a process, so the lookup must
// begin there), which writes what went wrong to standard error and exits with 1.
struct StartCase {
  const char* name;
  std::optional<std::string> bytes;  // nothing: no file at all
  const char* message;               // the box's text; "%s" stands for the file's full path; "" for no box
};

void StartBesideTheFaceLookup(const StartCase& c) {
  std::string failures;
  {
    TemporaryFolder here;
    headless::Session session("duelpick");
    duelpick::ResetProgramState();
    if (c.bytes) std::ofstream("key.bmp", std::ios::binary) << *c.bytes;
    PrepareDefaultFontEngine();
    Application->Initialize();
    Application->CreateForm(duelpick::Form1);
    std::string expected = c.message;
    if (const size_t at = expected.find("%s"); at != std::string::npos) {
      expected.replace(at, 2, platform::ReadWholeFile("key.bmp").full_path);
    }
    const auto& boxes = headless::ErrorBoxes();
    if (expected.empty() ? !boxes.empty() : (boxes.size() != 1 || boxes[0].text != expected)) {
      failures += "boxes: " + std::to_string(boxes.size()) + (boxes.empty() ? "" : " \"" + boxes[0].text + "\"") +
                  ", expected \"" + expected + "\"\n";
    }
    if (headless::WindowShown()) failures += "the window showed before the board was built\n";
    Application->MainForm->ShowWindow();
    headless::Pump();
    if (CountPixels(headless::Screen(), testing_support::TextBox(550, 5, 36, "0"), ColorToPixel(clGreen)) == 0) {
      failures += "the right score was not drawn\n";
    }
    if (CountPixels(headless::Screen(), testing_support::TextBox(220, 375, 20, duelpick::kGameText), ColorToPixel(clBlack)) < 20) {
      failures += "\"GAME\" was not drawn\n";
    }
  }
  std::fputs(failures.c_str(), stderr);
  std::exit(failures.empty() ? 0 : 1);
}

TEST(DuelpickStart, PictureFailsOrLoadsWhileTheFaceIsLookedUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<uint8_t> picture = ReadBytes(kRealPicture);
  const std::string good(picture.begin(), picture.end());
  const StartCase cases[] = {
      {"missing", std::nullopt, "Cannot open file \"%s\". No such file or directory."},
      {"damaged", good.substr(0, good.size() / 2), "Bitmap image is not valid."},
      {"not a bitmap", std::string("GIF89a this is no bitmap"), "Bitmap image is not valid."},
      {"good", good, ""},
  };
  for (const StartCase& c : cases) {
    EXPECT_EXIT(StartBesideTheFaceLookup(c), ::testing::ExitedWithCode(0), "") << c.name;
  }
}
#endif

}  // namespace
}  // namespace duelpick_test
