// End-to-end tests of the mouse edition: the real program on a real X server, driven by XTEST button and
// key events as players would drive it, and checked by what its window shows on the screen.
//
// run_in_xvfb.sh runs this binary twice on a private Xvfb: first on the bare server, then with openbox
// managing it and E2E_WINDOW_MANAGER set. Each suite runs in the pass it belongs to and skips in the
// other. Every test starts the program in a fresh folder of its own, with or without the picture file
// the program reads from its working directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "error_box_check.h"
#include "launched_program.h"
#include "x_desktop.h"

namespace e2e::duelpick {
namespace {

using namespace std::chrono_literals;

constexpr auto kNoChangeWait = 1s;  // how long something must stay away to count as absent

constexpr int kClientWidth = 601;
constexpr int kClientHeight = 437;
constexpr Point kDesignedCorner{320, 288};
const std::string kCaption = "КАМЕНЬ НОЖНИЦЫ БУМАГА";
// The title of the error box the program shows when the picture file is missing.
const std::string kErrorBoxTitle = "duelpick";

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 128, 0};
constexpr Rgb kButtonFace{240, 240, 240};

// The start bar: the outer rectangle, and the inner one between the two start boxes.
constexpr Box kBar{172, 370, 457, 410};
constexpr Box kBarMiddle{217, 370, 412, 410};
constexpr Point kLeftStart{195, 390};
constexpr Point kRightStart{434, 390};
// Points of the bar's filling that no text covers.
constexpr Point kLeftStartFill{176, 405};
constexpr Point kRightStartFill{453, 405};
constexpr Point kMiddleFill{224, 405};
// Points inside the three objects' press areas.
constexpr Point kPaper{300, 150};
constexpr Point kRock{120, 300};
constexpr Point kScissors{500, 250};
// The score cells at (20,5) and (550,5), with room for the digits.
constexpr Box kLeftScore{20, 5, 80, 70};
constexpr Box kRightScore{550, 5, kClientWidth, 70};
// The word cells at (80,30) and (390,30): the right one is the left one moved 310 pixels.
constexpr int kRightWordShift = 310;
constexpr Box kLeftWord{80, 30, 225, 62};
constexpr Box kRightWord{kLeftWord.left + kRightWordShift, kLeftWord.top, kLeftWord.right + kRightWordShift,
                         kLeftWord.bottom};
// The result sign's cell at (295,20).
constexpr Box kSignArea{295, 20, 340, 62};
// Where the pointer rests between presses: on the picture, outside every press area.
constexpr Point kRestingPoint{10, 200};

// Fewer pixels than this of a colour in a box is no text: glyphs of these sizes have many more.
constexpr int kMinTextPixels = 20;

std::string ProgramPath() {
  if (const char* path = std::getenv("E2E_DUELPICK"); path != nullptr && *path != '\0') return path;
  return DUELPICK_PROGRAM;
}

// Whether two pictures agree on every pixel of `box`.
bool SameBox(const Picture& a, const Picture& b, Box box) {
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      if (a.At(x, y) != b.At(x, y)) return false;
    }
  }
  return true;
}

// Reads a 24-bit uncompressed BMP (bottom-up or top-down); empty if the file is not one.
Picture ReadBmp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto u16 = [&](size_t at) { return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8; };
  const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M' || u16(28) != 24 || u32(30) != 0) return {};
  const int width = int(u32(18));
  const int raw_height = int(u32(22));
  const bool bottom_up = raw_height > 0;
  const int height = bottom_up ? raw_height : -raw_height;
  const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
  const size_t offset = u32(10);
  if (width <= 0 || height <= 0 || bytes.size() < offset + stride * size_t(height)) return {};
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    const size_t row = offset + stride * size_t(bottom_up ? height - 1 - y : y);
    for (int x = 0; x < width; ++x) {
      const size_t at = row + size_t(x) * 3;
      picture.Set(x, y, Rgb{bytes[at + 2], bytes[at + 1], bytes[at]});
    }
  }
  return picture;
}

// Reads the green result sign.
Sign ReadSign(const Picture& picture) {
  return e2e::ReadSign(picture, kSignArea, kGreen, kMinTextPixels);
}

// A mouse button pressed and released at a client point; `twice` makes it a double click.
struct Press {
  Point at;
  unsigned button = 1;
  bool twice = false;
};

class DuelpickTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/duelpick-e2e.XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    bmp_ = ReadBmp(DUELPICK_KEY_BMP);
    ASSERT_EQ(bmp_.Width(), kClientWidth) << "cannot read " << DUELPICK_KEY_BMP;
    ASSERT_EQ(bmp_.Height(), kClientHeight);
  }

  void TearDown() override {
    ProgramTest::TearDown();
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }

  // Starts the program in the test's folder, with the picture file copied there or not.
  void Launch(bool with_picture) {
    if (with_picture) {
      ASSERT_TRUE(std::filesystem::copy_file(DUELPICK_KEY_BMP, folder_ + "/key.bmp"));
    }
    program_ = std::make_unique<LaunchedProgram>(ProgramPath(), folder_);
    ASSERT_TRUE(program_->Started()) << "cannot start " << ProgramPath();
  }

  // Starts the program with a damaged picture file: the real one cut short in its pixel data.
  void LaunchWithDamagedPicture() {
    std::ifstream in(DUELPICK_KEY_BMP, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    bytes.resize(bytes.size() / 2);
    std::ofstream(folder_ + "/key.bmp", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    program_ = std::make_unique<LaunchedProgram>(ProgramPath(), folder_);
    ASSERT_TRUE(program_->Started()) << "cannot start " << ProgramPath();
  }

  // Waits for the program's one viewable window and for the start bar's outline to be drawn on it.
  void FindBoard() {
    ASSERT_NO_FATAL_FAILURE(FindWindow([&] { return desktop_->PixelAt(window_, {kBar.left, 390}) == kBlack; },
                                       "the start bar", kRestingPoint));
  }

  void StartWithPicture() {
    ASSERT_NO_FATAL_FAILURE(Launch(true));
    ASSERT_NO_FATAL_FAILURE(FindBoard());
    ASSERT_TRUE(PollUntil([&] { return desktop_->PixelAt(window_, kLeftStartFill) == kRed; }, kWindowTimeout))
        << "the start bar did not turn red";
  }

  void Do(const Press& press) {
    desktop_->Click(window_, press.at, press.button);
    if (press.twice) desktop_->Click(window_, press.at, press.button);
    desktop_->MovePointer(window_, kRestingPoint);
  }

  // Gives the presses and waits until a sign shows; the picture then.
  Picture PlayUntilSign(const std::vector<Press>& presses) {
    for (const Press& press : presses) Do(press);
    PollUntil([&] { return ReadSign(desktop_->Capture(window_)) != Sign::kNone; }, kReactionTimeout);
    return SettledPicture();
  }

  std::string folder_;
  Picture bmp_;
};

// ---- The start screen ---------------------------------------------------------------------------

using DuelpickStartTest = DuelpickTest;

TEST_F(DuelpickStartTest, ShowsCaptionSizePictureBarAndScores) {
  ASSERT_NO_FATAL_FAILURE(StartWithPicture());
  const auto caption = desktop_->TextProperty(window_, "_NET_WM_NAME");
  ASSERT_TRUE(caption) << "no _NET_WM_NAME";
  EXPECT_EQ(*caption, kCaption);
  EXPECT_EQ(CodePoints(*caption), 21u);
  // The legacy title reads right too, for readers of WM_NAME alone.
  EXPECT_EQ(XpropWmName(window_), "WM_NAME(COMPOUND_TEXT) = \"" + kCaption + "\"\n");
  const auto placement = desktop_->PlacementOf(window_);
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->width, kClientWidth);
  EXPECT_EQ(placement->height, kClientHeight);

  const Picture picture = SettledPicture();
  ASSERT_EQ(picture.Width(), kClientWidth);
  // The picture shows where nothing is drawn over it.
  for (const Point at : {kPaper, kRock, kScissors, Point{5, 430}, Point{300, 5}, Point{171, 390}, Point{457, 390},
                         Point{300, 369}, Point{300, 410}}) {
    EXPECT_EQ(picture.At(at.x, at.y), bmp_.At(at.x, at.y)) << "picture pixel at " << at;
  }
  // The outlines' left and top edges are included, their right and bottom edges are not.
  for (const Point at : {Point{kBar.left, 390}, Point{kBar.right - 1, 390}, Point{300, kBar.top},
                         Point{300, kBar.bottom - 1}, Point{kBarMiddle.left, 390}, Point{kBarMiddle.right - 1, 390},
                         Point{kBar.left, kBar.top}, Point{kBar.right - 1, kBar.bottom - 1}}) {
    EXPECT_EQ(picture.At(at.x, at.y), kBlack) << "outline pixel at " << at;
  }
  for (const Point at : {kLeftStartFill, kRightStartFill, kMiddleFill}) {
    EXPECT_EQ(picture.At(at.x, at.y), kRed) << "bar filling at " << at;
  }
  // The two stars and the word GAME, black on the bar.
  EXPECT_GT(picture.Count({kBar.left + 1, kBar.top + 1, kBarMiddle.left, kBar.bottom - 1}, kBlack), 5) << "left *";
  EXPECT_GT(picture.Count({kBarMiddle.right, kBar.top + 1, kBar.right - 1, kBar.bottom - 1}, kBlack), 5)
      << "right *";
  EXPECT_GT(picture.Count({kBarMiddle.left + 1, kBar.top + 1, kBarMiddle.right - 1, kBar.bottom - 1}, kBlack),
            kMinTextPixels)
      << "GAME";
  // The scores: the same green "0" on a red cell on both sides, and no sign and no words yet.
  const auto left_digit = picture.Extent(kLeftScore, kGreen);
  const auto right_digit = picture.Extent(kRightScore, kGreen);
  ASSERT_TRUE(left_digit && right_digit) << "no green score digits";
  EXPECT_EQ(picture.At(kLeftScore.left + 1, kLeftScore.top + 1), kRed);
  EXPECT_EQ(picture.At(kRightScore.left + 1, kRightScore.top + 1), kRed);
  EXPECT_EQ(left_digit->Width(), right_digit->Width());
  EXPECT_EQ(left_digit->Height(), right_digit->Height());
  EXPECT_TRUE(picture.SameArea(*left_digit, {right_digit->left, right_digit->top}));
  EXPECT_EQ(ReadSign(picture), Sign::kNone);
  EXPECT_EQ(picture.Count(kLeftWord, kRed), 0);
  EXPECT_EQ(picture.Count(kRightWord, kRed), 0);
}

// ---- Games --------------------------------------------------------------------------------------

struct GameCase {
  const char* name;
  std::vector<Press> presses;
  Sign sign;
  bool left_score_changes;
  bool right_score_changes;
};
void PrintTo(const GameCase& game, std::ostream* out) {
  *out << game.name;
}

class DuelpickGameTest : public DuelpickTest, public ::testing::WithParamInterface<GameCase> {};

TEST_P(DuelpickGameTest, RevealsAtTheSecondPick) {
  const GameCase& game = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartWithPicture());
  const Picture before = SettledPicture();
  const Picture after = PlayUntilSign(game.presses);
  EXPECT_EQ(ReadSign(after), game.sign);
  // The sign sits on its red cell; each word is black text on a red cell.
  EXPECT_EQ(after.At(kSignArea.left + 1, kSignArea.top + 1), kRed) << "sign cell";
  for (const Box word : {kLeftWord, kRightWord}) {
    EXPECT_EQ(after.At(word.left + 1, word.top + 1), kRed) << "word cell at " << word;
    EXPECT_GT(after.Count(word, kBlack), kMinTextPixels) << "word at " << word;
  }
  EXPECT_EQ(!SameBox(before, after, kLeftScore), game.left_score_changes) << "left score";
  EXPECT_EQ(!SameBox(before, after, kRightScore), game.right_score_changes) << "right score";
  EXPECT_GT(after.Count(kLeftScore, kGreen), kMinTextPixels);
  EXPECT_GT(after.Count(kRightScore, kGreen), kMinTextPixels);
}

INSTANTIATE_TEST_SUITE_P(
    Games, DuelpickGameTest,
    ::testing::Values(
        // The opener picks first: the left player rock, the right scissors.
        GameCase{"LeftOpensRockBeatsScissors", {{kLeftStart}, {kRock}, {kScissors}}, Sign::kGreater, true, false},
        // The right player opens with the right button and picks first.
        GameCase{"RightOpensRockBeatsScissors", {{kRightStart, 3}, {kRock}, {kScissors}}, Sign::kLess, false, true},
        // Paper covers rock; the middle button counts as well.
        GameCase{"LeftOpensPaperBeatsRock", {{kLeftStart, 2}, {kPaper, 2}, {kRock}}, Sign::kGreater, true, false},
        GameCase{"RightOpensScissorsLoseToRock", {{kRightStart}, {kScissors}, {kRock}}, Sign::kGreater, true, false},
        // Both presses of a double click count: both players pick paper.
        GameCase{"DoubleClickOnPaperIsADraw", {{kLeftStart}, {kPaper, 1, true}}, Sign::kEqual, false, false},
        // Presses before the opening, on the bounds of the boxes (which are excluded) or on no object
        // pick nothing; the game is then played as usual.
        GameCase{"PressesOutsideTheAreasPickNothing",
                 {{kRock},
                  {kScissors},
                  {{kBar.left, 390}},
                  {{kBarMiddle.left, 390}},
                  {{195, kBar.top}},
                  {{195, kBar.bottom}},
                  {kLeftStart},
                  {{220, 150}},
                  {{400, 150}},
                  {{300, 60}},
                  {{300, 250}},
                  {{50, 300}},
                  {{120, 210}},
                  {{120, 370}},
                  {{430, 250}},
                  {{560, 250}},
                  {{500, 130}},
                  {{500, 370}},
                  {{20, 200}},
                  {kRock},
                  {kScissors}},
                 Sign::kGreater,
                 true,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

using DuelpickSequenceTest = DuelpickTest;

// Two games in one run: the words follow the picks (the same word shows the same on either side) and
// the second game changes only the right score.
TEST_F(DuelpickSequenceTest, SecondGameShowsTheNewPicks) {
  ASSERT_NO_FATAL_FAILURE(StartWithPicture());
  const Picture first = PlayUntilSign({{kLeftStart}, {kRock}, {kScissors}});
  ASSERT_EQ(ReadSign(first), Sign::kGreater);
  Do({kRightStart});
  Do({kRock});
  Do({kScissors});
  ASSERT_TRUE(PollUntil([&] { return ReadSign(desktop_->Capture(window_)) == Sign::kLess; }, kReactionTimeout))
      << "the second game's sign";
  const Picture second = SettledPicture();
  const auto word = [](const Picture& picture, bool right) {
    return picture.Mask(right ? kRightWord : kLeftWord, kBlack);
  };
  EXPECT_NE(word(first, false), word(first, true)) << "rock and scissors look alike";
  EXPECT_EQ(word(first, false), word(second, true)) << "rock on the left, then on the right";
  EXPECT_EQ(word(first, true), word(second, false)) << "scissors on the right, then on the left";
  EXPECT_TRUE(SameBox(first, second, kLeftScore)) << "the left score changed in the second game";
  EXPECT_FALSE(SameBox(first, second, kRightScore)) << "the right score did not change in the second game";
  // Both scores now read 1: the same digit in both cells.
  const auto left_digit = second.Extent(kLeftScore, kGreen);
  const auto right_digit = second.Extent(kRightScore, kGreen);
  ASSERT_TRUE(left_digit && right_digit);
  EXPECT_TRUE(second.SameArea(*left_digit, {right_digit->left, right_digit->top}));
}

// ---- Without the picture file: the error box ------------------------------------------------------

struct ErrorBoxCase {
  const char* name;
  bool damaged;  // otherwise missing
  Dismissal how;
};
void PrintTo(const ErrorBoxCase& box, std::ostream* out) {
  *out << box.name;
}

class DuelpickErrorBoxTest : public DuelpickTest, public ::testing::WithParamInterface<ErrorBoxCase> {
 protected:
  bool RunsInBothPasses() const override { return true; }
};

// The loader's message in the layer's error box, titled with the program's name, before the window comes
// up; each way of dismissing it lets the program go on without the picture.
TEST_P(DuelpickErrorBoxTest, ShowsTheMessageThenPlaysWithoutThePicture) {
  const ErrorBoxCase& c = GetParam();
  if (c.damaged) {
    ASSERT_NO_FATAL_FAILURE(LaunchWithDamagedPicture());
  } else {
    ASSERT_NO_FATAL_FAILURE(Launch(false));
  }
  const Window box = WaitForErrorBox(*desktop_, *program_, kWindowTimeout);
  ASSERT_NE(box, None) << "no error box appeared; the program "
                       << (program_->Running() ? "still runs" : program_->Ended()->Describe()) << "\n"
                       << program_->Output();
  const std::string text = c.damaged ? "Bitmap image is not valid."
                                     : "Cannot open file \"" + std::filesystem::canonical(folder_).string() +
                                           "/key.bmp\". No such file or directory.";
  ASSERT_NO_FATAL_FAILURE(ExpectErrorBox(*desktop_, box, kErrorBoxTitle, text));
  // No owner: the game window is not shown yet. The box stands centred on the screen.
  EXPECT_EQ(desktop_->ViewableWindowsOf(program_->Pid()), std::vector<Window>{box})
      << "the game window showed while the error box was up";
  const Window owner = desktop_->TransientFor(box);
  EXPECT_TRUE(owner == None || owner == DefaultRootWindow(desktop_->Connection())) << "transient for " << owner;
  const auto placement = desktop_->PlacementOf(box);
  ASSERT_TRUE(placement);
  EXPECT_NEAR(placement->client.x + placement->width / 2, desktop_->ScreenWidth() / 2, 2);
  EXPECT_NEAR(placement->client.y + placement->height / 2, desktop_->ScreenHeight() / 2, 30);

  ASSERT_TRUE(DismissErrorBox(*desktop_, box, c.how, Managed(), DrawErrorBox(kErrorBoxTitle, text).button))
      << c.how << " did not dismiss the error box";
  ASSERT_NO_FATAL_FAILURE(FindBoard());

  // The first drawing: the start bar's cells in the button face colour, no picture.
  ASSERT_TRUE(PollUntil([&] { return desktop_->PixelAt(window_, kMiddleFill) == kButtonFace; }, kWindowTimeout))
      << "the start bar's filling is " << desktop_->PixelAt(window_, kMiddleFill).value_or(Rgb{});
  ASSERT_TRUE(PollUntil([&] { return desktop_->Capture(window_).Count(kRightScore, kGreen) > kMinTextPixels; },
                        kWindowTimeout))
      << "the scores were not drawn";
  const Picture start = SettledPicture();
  for (const Point at : {kLeftStartFill, kRightStartFill, kMiddleFill}) {
    EXPECT_EQ(start.At(at.x, at.y), kButtonFace) << "at " << at;
  }
  EXPECT_NE(start.At(kRock.x, kRock.y), bmp_.At(kRock.x, kRock.y)) << "the picture shows";

  // No game needs opening: the first pick is the right player's, the second the left one's.
  const Picture after = PlayUntilSign({{kRock}, {kScissors}});
  EXPECT_EQ(ReadSign(after), Sign::kLess);
  EXPECT_FALSE(SameBox(start, after, kRightScore)) << "the right score did not change";
  EXPECT_GT(after.Count(kLeftWord, kBlack), kMinTextPixels);
  EXPECT_GT(after.Count(kRightWord, kBlack), kMinTextPixels);
}

INSTANTIATE_TEST_SUITE_P(Ways, DuelpickErrorBoxTest,
                         ::testing::Values(ErrorBoxCase{"MissingReturn", false, Dismissal::kReturn},
                                           ErrorBoxCase{"MissingSpace", false, Dismissal::kSpace},
                                           ErrorBoxCase{"MissingEscape", false, Dismissal::kEscape},
                                           ErrorBoxCase{"MissingClickOnOk", false, Dismissal::kClickOk},
                                           ErrorBoxCase{"MissingCloseButton", false, Dismissal::kCloseButton},
                                           ErrorBoxCase{"DamagedReturn", true, Dismissal::kReturn}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Repaint ------------------------------------------------------------------------------------

class DuelpickRepaintTest : public DuelpickTest {
 protected:
  bool RunsInBothPasses() const override { return true; }
};

// A small window over the bottom-left corner of the board, far from the sign, and gone again: only the
// covered part is erased and repainted, so the sign of the reveal stays and nothing else changes.
TEST_F(DuelpickRepaintTest, PartialCoverFarFromTheSignKeepsIt) {
  ASSERT_NO_FATAL_FAILURE(StartWithPicture());
  const Picture revealed = PlayUntilSign({{kLeftStart}, {kRock}, {kScissors}});
  ASSERT_EQ(ReadSign(revealed), Sign::kGreater);
  bool covered = false;
  const Picture after = CoverAndUncover(*desktop_, window_, {10, 412, 70, kClientHeight}, &covered);
  last_picture_ = after;
  ASSERT_TRUE(covered) << "the cover never showed";
  EXPECT_EQ(ReadSign(after), Sign::kGreater);
  EXPECT_TRUE(after == revealed) << "the window changed beyond repainting the covered part as it was";
}

// ---- Ending the program -------------------------------------------------------------------------

struct EndingCase {
  const char* name;
  std::vector<Press> before;
  bool close_message;  // otherwise Escape
};
void PrintTo(const EndingCase& ending, std::ostream* out) {
  *out << ending.name;
}

class DuelpickEndingTest : public DuelpickTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DuelpickEndingTest, EndsWithExitCodeZero) {
  ASSERT_NO_FATAL_FAILURE(StartWithPicture());
  for (const Press& press : GetParam().before) Do(press);
  if (GetParam().close_message) {
    desktop_->SendDeleteWindow(window_);
  } else {
    desktop_->TapKey(keycode::kEscape);
  }
  const auto status = program_->WaitForExit(kExitTimeout);
  ASSERT_TRUE(status) << "the program still runs";
  EXPECT_TRUE(status->CleanExit()) << status->Describe();
}

INSTANTIATE_TEST_SUITE_P(Ways, DuelpickEndingTest,
                         ::testing::Values(EndingCase{"EscapeAtStart", {}, false},
                                           EndingCase{"EscapeWithAGameOpen", {{kLeftStart}, {kRock}}, false},
                                           EndingCase{"CloseMessageAtStart", {}, true},
                                           EndingCase{"CloseMessageAfterAGame",
                                                      {{kLeftStart}, {kRock}, {kPaper}},
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Under a window manager ---------------------------------------------------------------------

class DuelpickWindowManagerTest : public DuelpickTest {
 protected:
  bool NeedsWindowManager() const override { return true; }
};

TEST_F(DuelpickWindowManagerTest, FrameCornerIsAtTheDesignedPlace) {
  ASSERT_NO_FATAL_FAILURE(StartWithPicture());
  const auto placement = WaitForCorner(*desktop_, window_, kDesignedCorner, kWindowTimeout);
  ASSERT_TRUE(placement);
  EXPECT_EQ(placement->outer, kDesignedCorner) << "client area at " << placement->client;
  EXPECT_EQ(placement->width, kClientWidth);
  EXPECT_EQ(placement->height, kClientHeight);
}

// Presses reach the framed window at the right client points once it stands at its place. (The program
// moves its window when the manager's frame becomes known; a press sent before that lands where the
// window was.)
TEST_F(DuelpickWindowManagerTest, PressesPlayAGame) {
  ASSERT_NO_FATAL_FAILURE(StartWithPicture());
  const auto placement = WaitForCorner(*desktop_, window_, kDesignedCorner, kWindowTimeout);
  ASSERT_TRUE(placement && placement->outer == kDesignedCorner) << "the window was not moved to its place";
  const Picture before = SettledPicture();
  const Picture after = PlayUntilSign({{kLeftStart}, {kRock}, {kScissors}});
  EXPECT_EQ(ReadSign(after), Sign::kGreater);
  EXPECT_FALSE(SameBox(before, after, kLeftScore)) << "the left score did not change";
  EXPECT_TRUE(SameBox(before, after, kRightScore)) << "the right score changed";
}

// Minimised after a reveal and restored: one repaint, so the "*" marks keep the navy the reveal left (a
// second repaint would draw them green), and the sign, which the repaint does not draw, is gone.
TEST_F(DuelpickWindowManagerTest, RestoreAfterARevealPaintsOnce) {
  constexpr Rgb kNavy{0, 0, 128};
  const Box left_star{kBar.left + 1, kBar.top + 1, kBarMiddle.left, kBar.bottom - 1};
  const Box right_star{kBarMiddle.right, kBar.top + 1, kBar.right - 1, kBar.bottom - 1};
  ASSERT_NO_FATAL_FAILURE(StartWithPicture());
  ASSERT_TRUE(WaitForCorner(*desktop_, window_, kDesignedCorner, kWindowTimeout));
  const Picture revealed = PlayUntilSign({{kLeftStart}, {kRock}, {kScissors}});
  ASSERT_EQ(ReadSign(revealed), Sign::kGreater);
  ASSERT_GT(revealed.Count(left_star, kNavy), 5) << "the reveal leaves navy marks";
  desktop_->Minimise(window_);
  ASSERT_TRUE(PollUntil([&] { return !desktop_->Viewable(window_); }, kReactionTimeout)) << "not minimised";
  desktop_->Restore(window_);
  ASSERT_TRUE(PollUntil([&] { return desktop_->Viewable(window_); }, kReactionTimeout)) << "not restored";
  // Restored black, until the exposures that follow are painted.
  ASSERT_TRUE(PollUntil([&] { return desktop_->PixelAt(window_, kMiddleFill) == kRed; }, kReactionTimeout))
      << "not repainted";
  const Picture restored = SettledPicture();
  for (const Box star : {left_star, right_star}) {
    EXPECT_GT(restored.Count(star, kNavy), 5) << "navy * at " << star;
    EXPECT_EQ(restored.Count(star, kGreen), 0) << "green * at " << star;
  }
  EXPECT_EQ(ReadSign(restored), Sign::kNone) << "the repaint does not draw the sign";
  EXPECT_GT(restored.Count(kLeftWord, kBlack), kMinTextPixels) << "the words stay";
}

// ---- Losing the display -------------------------------------------------------------------------

using DuelpickDisplayLossTest = DuelpickTest;

// The X server goes away while the program waits for input: it ends at once, with a message and a
// failing exit code, every time.
TEST_F(DuelpickDisplayLossTest, EndsAtOnceWhenTheDisplayGoes) {
  ASSERT_TRUE(std::filesystem::copy_file(DUELPICK_KEY_BMP, folder_ + "/key.bmp"));
  ExpectEndOnLostDisplay(
      ProgramPath(), folder_, "duelpick",
      [&](Desktop& desktop, Window window) {
        return PollUntil([&] { return desktop.PixelAt(window, kLeftStartFill) == kRed; }, kWindowTimeout);
      },
      3);
}

}  // namespace
}  // namespace e2e::duelpick
