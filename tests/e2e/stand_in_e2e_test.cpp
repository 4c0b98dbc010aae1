// End-to-end tests of both programs where Tahoma is missing: each program is started where Wine's fonts
// folder is empty (a private mount namespace, in which an empty folder covers it) and fontconfig knows
// DejaVu's folder alone, as on a system without fonts-wine; a face standing in for Tahoma then draws the
// texts. After a game, every text must be in Tahoma's place: the key legend whole, the mouse edition's
// words inside their red boxes, no ink outside the cells Tahoma's widths give.
//
// Each test also plays the same game in the program as it is normally started, with Wine's Tahoma when
// it is installed, and saves both windows side by side under the build's shots/ folder.
//
// Hiding Wine's folder needs the right to make a mount namespace (root); without it the tests fail.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "duelpad_screen.h"
#include "e2e_support.h"
#include "forms/text_policy/tahoma_metrics.h"
#include "launched_program.h"
#include "side_by_side.h"
#include "x_desktop.h"

namespace e2e::stand_in {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kWineFonts = "/usr/share/wine/fonts";
constexpr const char* kDejaVuFonts = "/usr/share/fonts/truetype/dejavu";
constexpr auto kRevealTimeout = 15s;  // the countdown's 6.9 s and a loaded machine

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlack{0, 0, 0};

// One text as a program draws it: its top-left corner, its size in points, its characters.
struct Text {
  int x, y, size;
  std::u32string characters;
};

int EmPixels(int size) {
  return (size * 96 + 36) / 72;
}

// The text's cell, as Tahoma's widths and line height give it.
Box TahomaCell(const Text& text) {
  const int em = EmPixels(text.size);
  int width = 0;
  for (const char32_t c : text.characters)
    width += forms::tahoma::ScaleToPixels(*forms::tahoma::AdvanceUnits(c), em);
  return {text.x, text.y, text.x + width, text.y + forms::tahoma::CellMetrics(em).LineHeight()};
}

bool Inside(const std::vector<Box>& boxes, int x, int y) {
  for (const Box& box : boxes) {
    if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) return true;
  }
  return false;
}

Box Widened(Box box, int by) {
  return {box.left - by, box.top - by, box.right + by, box.bottom + by};
}

// A folder holding a fontconfig configuration that keeps the system's rules but lists DejaVu's folder
// alone, and, per program, a script that starts it with that configuration and with Wine's fonts folder
// covered by an empty one.
class HiddenTahoma {
 public:
  HiddenTahoma() {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/stand-in-e2e.XXXXXX";
    if (mkdtemp(folder.data()) != nullptr) folder_ = folder;
    std::ofstream(folder_ + "/fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
           "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
        << "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n"
        << "  <dir>" << kDejaVuFonts << "</dir>\n"
        << "  <cachedir>" << folder_ << "/cache</cachedir>\n</fontconfig>\n";
  }
  ~HiddenTahoma() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }
  HiddenTahoma(const HiddenTahoma&) = delete;
  HiddenTahoma& operator=(const HiddenTahoma&) = delete;

  bool Ready() const { return !folder_.empty() && fs::exists(folder_ + "/fonts.conf"); }
  const std::string& Folder() const { return folder_; }

  // A script that execs `program` in place, so that the window's process is the one started.
  std::string Starter(const std::string& program) const {
    const std::string path = folder_ + "/start-" + fs::path(program).filename().string();
    std::ofstream(path)
        << "#!/bin/sh\n"
        << "FONTCONFIG_FILE='" << folder_ << "/fonts.conf'\nexport FONTCONFIG_FILE\n"
        << "if [ -d " << kWineFonts << " ]; then\n"
        << "  exec unshare --mount --propagation private sh -c 'mount -t tmpfs -o size=64k none "
        << kWineFonts << " && exec \"$0\"' '" << program << "'\n"
        << "fi\n"
        << "exec '" << program << "'\n";
    fs::permissions(path, fs::perms::owner_all);
    return path;
  }

 private:
  std::string folder_;
};

class StandInTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(hidden_.Ready()) << "cannot write the test's fontconfig configuration";
  }

  // Starts `command` (in `folder`, if given), waits for `drawn`, plays `game` and returns the settled
  // window after `revealed` holds; then ends the program with Escape.
  void Play(const std::string& command, const std::string& folder, const std::function<bool()>& drawn,
            const std::function<void()>& game, const std::function<bool()>& revealed, Picture* picture) {
    program_ = std::make_unique<LaunchedProgram>(command, folder);
    ASSERT_TRUE(program_->Started()) << "cannot start " << command;
    ASSERT_NO_FATAL_FAILURE(FindWindow(drawn, "the start screen", {600, 180}));
    game();
    ASSERT_TRUE(PollUntil(revealed, kRevealTimeout)) << "the game was not revealed";
    *picture = SettledPicture();
    desktop_->Focus(window_);
    desktop_->TapKey(keycode::kEscape);
    const auto status = program_->WaitForExit(kExitTimeout);
    ASSERT_TRUE(status && status->CleanExit())
        << "the program did not end cleanly on Escape: " << (status ? status->Describe() : "it still runs")
        << "\n"
        << program_->Output();
    program_.reset();
    window_ = None;
  }

  void SaveShots(const Picture& tahoma, const Picture& stand_in, const std::string& name) {
    const auto pixels = [](const Picture& picture) {
      forms::DecodedImage out{picture.Width(), picture.Height(), {}};
      for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
          const Rgb c = picture.At(x, y);
          out.pixels.push_back(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
        }
      }
      return out;
    };
    const std::string path = std::string(DUEL_SHOTS_DIR) + "/" + name + "-tahoma-vs-stand-in.png";
    EXPECT_TRUE(SaveSideBySide(pixels(tahoma), pixels(stand_in), path)) << "cannot write " << path;
  }

  HiddenTahoma hidden_;
};

// ---- The keyboard edition ------------------------------------------------------------------------

// What the keyboard edition shows after left rock against right scissors.
const Text kTitle{217, 5, 20, U" Enter - GAME "};
const Text kLegend{15, 220, 20, U"     Z   X   C                                       1   2   3 "};
const Text kDuelpadTexts[] = {
    kTitle,
    kLegend,
    {40, 100, 26, U"  КАМЕНЬ"},
    {380, 100, 26, U"НОЖНИЦЫ"},
    {270, 160, 54, U">"},
    {20, 5, 36, U"1"},
    {550, 5, 36, U"0"},
};

TEST_F(StandInTest, KeyboardEditionKeepsTheLegendWholeAndEveryTextInItsCell) {
  using namespace e2e::duelpad;
  const auto start_screen = [&] { return desktop_->PixelAt(window_, kSquareCentre) == kBlue; };
  const auto game = [&] {
    desktop_->TapKey(keycode::kReturn);
    PollUntil([&] { return desktop_->PixelAt(window_, kSquareCentre) == kGreen; }, kReactionTimeout);
    desktop_->TapKey(keycode::kZ);
    desktop_->TapKey(keycode::kKeypad2);
  };
  const auto revealed = [&] { return desktop_->PixelAt(window_, kSquareCentre) == kBlue; };
  Picture tahoma, stand_in;
  ASSERT_NO_FATAL_FAILURE(Play(DUELPAD_PROGRAM, {}, start_screen, game, revealed, &tahoma));
  ASSERT_NO_FATAL_FAILURE(
      Play(hidden_.Starter(DUELPAD_PROGRAM), {}, start_screen, game, revealed, &stand_in));
  SaveShots(tahoma, stand_in, "duelpad");
  ASSERT_EQ(stand_in.Width(), kClientWidth);
  ASSERT_EQ(stand_in.Height(), kClientHeight);

  // The legend's 3, the last character but one, is drawn in its place; nothing lies beyond the cell.
  const Box legend = TahomaCell(kLegend);
  const size_t three = kLegend.characters.rfind(U'3');
  Text before_three = kLegend;
  before_three.characters.resize(three);
  const int three_left = TahomaCell(before_three).right;
  const int three_right = three_left + forms::tahoma::ScaleToPixels(*forms::tahoma::AdvanceUnits(U'3'), 27);
  EXPECT_GT(stand_in.Count({three_left, legend.top, three_right, legend.bottom}, kBlack), 30) << "no 3 drawn";
  EXPECT_EQ(stand_in.Count({three_right, legend.top, kClientWidth, legend.bottom}, kBackground),
            (kClientWidth - three_right) * legend.Height())
      << "ink right of the 3";

  // Every pixel that is not the window's colour belongs to a text's cell or to the square.
  std::vector<Box> places = {kSquare};
  for (const Text& text : kDuelpadTexts) places.push_back(TahomaCell(text));
  int outside = 0;
  std::optional<Point> first;
  for (int y = 0; y < kClientHeight; ++y) {
    for (int x = 0; x < kClientWidth; ++x) {
      if (stand_in.At(x, y) == kBackground || Inside(places, x, y)) continue;
      if (!first) first = Point{x, y};
      ++outside;
    }
  }
  EXPECT_EQ(outside, 0) << "pixels drawn outside every text's cell, the first at " << *first;
  last_picture_ = stand_in;
}

// ---- The mouse edition ---------------------------------------------------------------------------

// What the mouse edition shows after a game opened on the left, left rock against right scissors.
const Text kLeftWord{80, 30, 20, U"  КАМЕНЬ  "};
const Text kRightWord{390, 30, 20, U"НОЖНИЦЫ"};
const Text kLeftMark{187, 375, 20, U"*"};
const Text kRightMark{425, 375, 20, U"*"};
const Text kGame{220, 375, 20, U"       GAME     "};
const Text kDuelpickTexts[] = {kLeftWord, kRightWord,          kLeftMark,         kRightMark,
                               kGame,     {295, 20, 26, U">"}, {20, 5, 36, U"1"}, {550, 5, 36, U"0"}};
// Inside the black outlines of the start bar's three boxes.
constexpr Box kLeftStartBox{173, 371, 216, 409};
constexpr Box kGameBox{218, 371, 411, 409};
constexpr Box kRightStartBox{413, 371, 456, 409};

TEST_F(StandInTest, MouseEditionKeepsEveryWordInsideItsRedBox) {
  char folder_template[] = "/tmp/stand-in-duelpick.XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template;
  ASSERT_TRUE(fs::copy_file(DUELPICK_KEY_BMP, folder + "/key.bmp"));
  const auto board = [&] { return desktop_->PixelAt(window_, {176, 405}) == kRed; };
  const auto game = [&] {
    desktop_->Click(window_, {195, 390}, 1);  // the left start box
    desktop_->Click(window_, {120, 300}, 1);  // rock
    desktop_->Click(window_, {500, 250}, 1);  // scissors
    desktop_->MovePointer(window_, {10, 200});
  };
  const auto revealed = [&] {
    return desktop_->PixelAt(window_, {kRightWord.x + 1, kRightWord.y + 1}) == kRed;
  };
  Picture tahoma, stand_in;
  Play(DUELPICK_PROGRAM, folder, board, game, revealed, &tahoma);
  if (!HasFatalFailure()) Play(hidden_.Starter(DUELPICK_PROGRAM), folder, board, game, revealed, &stand_in);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  ASSERT_FALSE(HasFatalFailure());
  SaveShots(tahoma, stand_in, "duelpick");
  last_picture_ = stand_in;

  // Each word's red box is as wide as Tahoma's cell, and its black ink lies inside the box.
  for (const Text& word : {kLeftWord, kRightWord}) {
    const Box cell = TahomaCell(word);
    const std::optional<Box> red = stand_in.Extent(Widened(cell, 12), kRed);
    ASSERT_TRUE(red) << "no red box at " << cell;
    EXPECT_EQ(*red, cell);
    const std::optional<Box> ink = stand_in.Extent(Widened(cell, 12), kBlack);
    ASSERT_TRUE(ink) << "no word in " << cell;
    EXPECT_TRUE(ink->left >= cell.left && ink->top >= cell.top && ink->right <= cell.right &&
                ink->bottom <= cell.bottom)
        << "ink " << *ink << " leaves the red box " << cell;
  }
  // The marks and GAME stay inside the start bar's boxes: each box is red but for its text's cell.
  const std::pair<Text, Box> bar[] = {
      {kLeftMark, kLeftStartBox}, {kGame, kGameBox}, {kRightMark, kRightStartBox}};
  for (const auto& [text, box] : bar) {
    const Box cell = TahomaCell(text);
    EXPECT_TRUE(cell.left >= box.left && cell.top >= box.top && cell.right <= box.right &&
                cell.bottom <= box.bottom)
        << cell << " leaves " << box;
    EXPECT_GT(box.Width() * box.Height() - stand_in.Count(box, kRed), 10) << "no text in " << box;
    int stray = 0;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) stray += !Inside({cell}, x, y) && stand_in.At(x, y) != kRed;
    }
    EXPECT_EQ(stray, 0) << "ink outside the cell " << cell << " in the box " << box;
  }
  // Outside the cells (widened by the few pixels Tahoma's own widths differ by), both windows agree: the
  // stand-in drew nothing there that Tahoma did not.
  std::vector<Box> places;
  for (const Text& text : kDuelpickTexts) places.push_back(Widened(TahomaCell(text), 4));
  int differing = 0;
  for (int y = 0; y < stand_in.Height(); ++y) {
    for (int x = 0; x < stand_in.Width(); ++x) {
      differing += !Inside(places, x, y) && stand_in.At(x, y) != tahoma.At(x, y);
    }
  }
  EXPECT_EQ(differing, 0) << "pixels outside every text's cell differ from the window drawn with Tahoma";
}

}  // namespace
}  // namespace e2e::stand_in
