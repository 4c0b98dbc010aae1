// End-to-end tests of both editions on a Wayland desktop without any X server: sway on its headless
// backend, at output scale 1 and 2, the real programs driven with a virtual keyboard and pointer and
// read back with grim. What the windows show is compared pixel for pixel with what the headless backend
// draws for the same program, input and density.
//
// run_in_sway.sh puts this binary, the programs, key.bmp and virtual_input in one folder and runs it as
// a user sway accepts; each test starts a sway of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"
#include "error_box_check.h"
#include "expected_screens.h"
#include "launched_program.h"
#include "sway_desktop.h"

namespace e2e::wayland {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where the tests put a game window: its client area's top-left corner in the layout.
constexpr Point kCorner{40, 40};

Picture ToPicture(const forms::DecodedImage& image) {
  Picture picture(image.width, image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint32_t p = image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + x];
      picture.Set(x, y, Rgb{uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    }
  }
  return picture;
}

// The first pixel where two pictures differ, or their sizes, for a failure message.
std::string FirstDifference(const Picture& actual, const Picture& expected) {
  if (actual.Width() != expected.Width() || actual.Height() != expected.Height()) {
    return "size " + std::to_string(actual.Width()) + "x" + std::to_string(actual.Height()) + ", expected " +
           std::to_string(expected.Width()) + "x" + std::to_string(expected.Height());
  }
  for (int y = 0; y < actual.Height(); ++y) {
    for (int x = 0; x < actual.Width(); ++x) {
      if (!(actual.At(x, y) == expected.At(x, y))) {
        std::ostringstream out;
        out << "first difference at (" << x << ", " << y << "): " << actual.At(x, y) << ", expected "
            << expected.At(x, y);
        return out.str();
      }
    }
  }
  return "none";
}

class WaylandTest : public ::testing::TestWithParam<int> {
 protected:
  int Scale() const { return GetParam(); }
  int Dpi() const { return 96 * Scale(); }

  void SetUp() override {
    std::string error;
    sway_ = Sway::Start(Scale(), &error);
    ASSERT_NE(sway_, nullptr) << error;
    layout_ = sway_->Layout();
    input_ = VirtualInput::Start(layout_.Width(), layout_.Height(), &error);
    ASSERT_NE(input_, nullptr) << error;
  }

  // The virtual pointer is told the layout's size as it is now (it changes with the outputs' scales and
  // number), so that it reaches every point of it.
  void FollowLayout() {
    layout_ = sway_->Layout();
    ASSERT_TRUE(input_->Do("extent " + std::to_string(layout_.Width()) + " " + std::to_string(layout_.Height())));
  }

  void TearDown() override {
    if (HasFailure() && program_ != nullptr) {
      std::cerr << "---- the program's output ----\n" << program_->Output();
      if (!last_.Empty()) {
        const std::string name = std::string("wayland-failure-") +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ppm";
        std::string saved = name;
        for (char& c : saved) c = c == '/' ? '-' : c;
        last_.SavePpm(saved);
        std::cerr << "last picture saved as " << saved << "\n";
      }
    }
    program_.reset();
    input_.reset();
    sway_.reset();
  }

  // Starts `name` from beside this binary in `folder` and waits for its one window, `units` in size
  // (the design's size in the layout's units), which is then put at kCorner.
  void Launch(const std::string& name, const std::string& folder, Box* window) {
    program_ = std::make_unique<LaunchedProgram>(Beside(name), folder);
    ASSERT_TRUE(program_->Started());
    std::vector<View> views;
    ASSERT_TRUE(PollUntil([&] { return (views = sway_->ViewsOf(program_->Pid())).size() == 1; }, kWindowTimeout))
        << name << " showed " << views.size() << " windows; it "
        << (program_->Running() ? "runs" : program_->Ended()->Describe()) << "\n"
        << sway_->Log();
    ASSERT_TRUE(sway_->Command("[pid=" + std::to_string(program_->Pid()) + "] move absolute position " +
                               std::to_string(kCorner.x) + " " + std::to_string(kCorner.y)));
    ASSERT_TRUE(PollUntil([&] {
      views = sway_->ViewsOf(program_->Pid());
      return views.size() == 1 && views[0].rect.left == kCorner.x && views[0].rect.top == kCorner.y;
    }, kReactionTimeout));
    *window = views[0].rect;
  }

  // Waits until the window at `rect` shows `expected`.
  void ExpectShows(const Box& rect, const Picture& expected, std::chrono::milliseconds timeout, const char* what) {
    const bool shown = PollUntil(
        [&] {
          last_ = sway_->Capture(rect);
          return last_ == expected;
        },
        timeout, 50ms);
    EXPECT_TRUE(shown) << what << " at scale " << Scale() << ": " << FirstDifference(last_, expected);
  }

  // Ends the program with Escape, as a player does, and expects exit code 0.
  void ExpectEscapeEnds() {
    ASSERT_TRUE(input_->Key(evdev::kEscape));
    const auto status = program_->WaitForExit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "the program still runs after Escape";
    EXPECT_TRUE(status->CleanExit()) << status->Describe() << "\n" << program_->Output();
  }

  std::string Folder() const { return fs::path(Beside("key.bmp")).parent_path().string(); }

  // A game of the mouse edition in `window`: the left player opens the game on the star, then a double
  // click on the rock picks for both players (each press of a double click is a press). The pointer then
  // rests outside the window, so that it is in no picture.
  static constexpr Point kStar{194, 390}, kRock{135, 290};
  static std::vector<Press> GamePresses() {
    return {{kStar.x, kStar.y, false}, {kRock.x, kRock.y, false}, {kRock.x, kRock.y, true}};
  }
  void PlayDuelpickGame(const Box& window) {
    const auto at = [&](Point p) { return Point{window.left + p.x, window.top + p.y}; };
    ASSERT_TRUE(input_->Click(at(kStar)));
    std::this_thread::sleep_for(600ms);  // apart from the double click that follows
    ASSERT_TRUE(input_->Click(at(kRock), 2));
    ASSERT_TRUE(input_->Do("move " + std::to_string(layout_.Width() - 1) + " " + std::to_string(layout_.Height() - 1)));
  }

  // Asks the program to close, as the compositor's close button does, and expects exit code 0.
  void ExpectCloseEnds() {
    ASSERT_TRUE(sway_->Command("[pid=" + std::to_string(program_->Pid()) + "] kill"));
    const auto status = program_->WaitForExit(kExitTimeout);
    ASSERT_TRUE(status.has_value()) << "the program still runs after the close request";
    EXPECT_TRUE(status->CleanExit()) << status->Describe();
  }

  std::unique_ptr<Sway> sway_;
  std::unique_ptr<VirtualInput> input_;
  std::unique_ptr<LaunchedProgram> program_;
  Picture last_;
  Box layout_;  // the layout the virtual pointer was made for
};

// ---- First frames ----

// One edition's first frame, and a landmark of it whose every edge must lie at the scale times its place at
// scale 1: the box around the pixels of `colour` within `area` (design pixels).
struct FirstFrameCase {
  const char* name;
  Program program;
  int width, height;  // the client area at 96 dpi
  Box area;
  Rgb colour;
};
const FirstFrameCase kFirstFrames[] = {
    {"duelpad", Program::kDuelpad, 617, 266, {200, 45, 400, 155}, {0, 0, 255}},    // the blue square
    {"duelpick", Program::kDuelpick, 601, 437, {150, 360, 480, 420}, {255, 0, 0}},  // the red start bar
};

Box Times(const Box& box, int factor) {
  return {box.left * factor, box.top * factor, box.right * factor, box.bottom * factor};
}

TEST_P(WaylandTest, FirstFramesAreTheLayersPictureAtTheOutputScale) {
  for (const FirstFrameCase& c : kFirstFrames) {
    SCOPED_TRACE(c.name);
    Box window;
    ASSERT_NO_FATAL_FAILURE(Launch(c.name, Folder(), &window));
    EXPECT_EQ(window.Width(), c.width) << "the window's width in the layout's units";
    EXPECT_EQ(window.Height(), c.height);
    const Picture expected = ToPicture(FirstScreen(c.program, Dpi()));
    ASSERT_EQ(expected.Width(), c.width * Scale());
    ExpectShows(window, expected, kWindowTimeout, "the first frame");
    const auto at_1 = ToPicture(FirstScreen(c.program, 96)).Extent(c.area, c.colour);
    const auto shown = last_.Extent(Times(c.area, Scale()), c.colour);
    ASSERT_TRUE(at_1.has_value() && shown.has_value());
    EXPECT_EQ(*shown, Times(*at_1, Scale())) << "the landmark's edges at scale " << Scale();
    ASSERT_NO_FATAL_FAILURE(ExpectEscapeEnds());
    program_.reset();
  }
}

// ---- Whole games with real input ----

// A game of the keyboard edition: the keys the players press (evdev codes) in a keyboard layout and
// Num Lock state, and the keys the layer must make of them.
struct KeyGame {
  const char* name;
  const char* layout;
  bool num_lock;
  unsigned left, right;                // the physical keys
  forms::WORD left_key, right_key;     // what the program must get
};
const KeyGame kKeyGames[] = {
    {"us, Num Lock on: Z against keypad 3", "us", true, evdev::kZ, evdev::kKeypad3, 'Z', forms::VK_NUMPAD3},
    {"ru, Num Lock off: C against keypad 1", "ru", false, evdev::kC, evdev::kKeypad1, 'C', forms::VK_END},
    {"us, Num Lock off: X against keypad 2", "us", false, evdev::kX, evdev::kKeypad2, 'X', forms::VK_DOWN},
};

TEST_P(WaylandTest, DuelpadGamesPlayedWithRealKeys) {
  for (const KeyGame& g : kKeyGames) {
    SCOPED_TRACE(g.name);
    Box window;
    ASSERT_NO_FATAL_FAILURE(Launch("duelpad", Folder(), &window));
    ExpectShows(window, ToPicture(FirstScreen(Program::kDuelpad, Dpi())), kWindowTimeout, "the first frame");
    ASSERT_TRUE(input_->Layout(g.layout));
    if (g.num_lock) {
      ASSERT_TRUE(input_->Key(evdev::kNumLock));
    }
    ASSERT_TRUE(input_->Key(evdev::kEnter));
    ASSERT_TRUE(input_->Key(g.left));
    ASSERT_TRUE(input_->Key(g.right));
    const Picture expected = ToPicture(DuelpadGameEnd(Dpi(), g.left_key, g.right_key));
    ExpectShows(window, expected, 15s, "the game's end");
    if (g.num_lock) {
      ASSERT_TRUE(input_->Key(evdev::kNumLock));
    }
    ASSERT_TRUE(input_->Layout("us"));
    ASSERT_NO_FATAL_FAILURE(ExpectEscapeEnds());
    program_.reset();
  }
}

// The mouse edition: the left player opens the game, then a double click on the rock picks for both
// players (each press of a double click is a press), and the close request ends the program with 0.
TEST_P(WaylandTest, DuelpickGamePlayedWithPressesAndADoubleClick) {
  Box window;
  ASSERT_NO_FATAL_FAILURE(Launch("duelpick", Folder(), &window));
  ExpectShows(window, ToPicture(FirstScreen(Program::kDuelpick, Dpi())), kWindowTimeout, "the first frame");
  ASSERT_NO_FATAL_FAILURE(PlayDuelpickGame(window));
  ExpectShows(window, ToPicture(DuelpickAfter(Dpi(), GamePresses())), kReactionTimeout, "the game's end");
  ASSERT_NO_FATAL_FAILURE(ExpectCloseEnds());
}

// ---- Full screen ----

// F11 makes the window cover the output, and the game is drawn on it at the largest scale at which it fits,
// centred, the form's colour around it: the whole output shows what the layer draws on a screen of the
// output's size. F11 again gives back the designed window, at the output's scale, drawn anew.
TEST_P(WaylandTest, F11FillsTheOutputAndGivesTheDesignedWindowBack) {
  for (const FirstFrameCase& c : kFirstFrames) {
    SCOPED_TRACE(c.name);
    Box window;
    ASSERT_NO_FATAL_FAILURE(Launch(c.name, Folder(), &window));
    ExpectShows(window, ToPicture(FirstScreen(c.program, Dpi())), kWindowTimeout, "the first frame");

    ASSERT_TRUE(input_->Key(evdev::kF11));
    const Box output{0, 0, sway_->LayoutWidth(), sway_->LayoutHeight()};
    std::vector<View> views;
    ASSERT_TRUE(PollUntil([&] {
      views = sway_->ViewsOf(program_->Pid());
      return views.size() == 1 && views[0].rect == output;
    }, kReactionTimeout)) << "F11 did not make the window cover the output";
    const Picture whole =
        ToPicture(AfterKeys(c.program, Dpi(), Sway::kWidth, Sway::kHeight, {forms::VK_F11}));
    ASSERT_EQ(whole.Width(), Sway::kWidth);
    ExpectShows(output, whole, kReactionTimeout, "the game on the whole output");

    ASSERT_TRUE(input_->Key(evdev::kF11));
    ASSERT_TRUE(PollUntil([&] {
      views = sway_->ViewsOf(program_->Pid());
      return views.size() == 1 && views[0].rect.Width() == c.width && views[0].rect.Height() == c.height;
    }, kReactionTimeout)) << "F11 again did not give back the designed window";
    const Picture back =
        ToPicture(AfterKeys(c.program, Dpi(), Sway::kWidth, Sway::kHeight, {forms::VK_F11, forms::VK_F11}));
    ExpectShows(views[0].rect, back, kReactionTimeout, "the window after full screen");
    ASSERT_NO_FATAL_FAILURE(ExpectEscapeEnds());
    program_.reset();
  }
}

// ---- The error box ----

TEST_P(WaylandTest, ErrorBoxForAMissingPictureAtTheOutputScale) {
  const std::string folder = fs::current_path().string() + "/no-picture";
  fs::create_directories(folder);
  program_ = std::make_unique<LaunchedProgram>(Beside("duelpick"), folder);
  std::vector<View> views;
  ASSERT_TRUE(PollUntil([&] { return (views = sway_->ViewsOf(program_->Pid())).size() == 1; }, kWindowTimeout))
      << "no error box appeared";
  const std::string text = "Cannot open file \"" + fs::canonical(folder).string() + "/key.bmp\". No such file or directory.";
  const DrawnBox drawn = DrawErrorBox("duelpick", text, 96 * Scale());
  EXPECT_EQ(views[0].title, "duelpick");
  EXPECT_EQ(views[0].rect.Width() * Scale(), drawn.picture.Width()) << "the box's width in the layout's units";
  EXPECT_EQ(views[0].rect.Height() * Scale(), drawn.picture.Height());
  EXPECT_TRUE(views[0].focused) << "the box has no keyboard";
  // The box is drawn at the output's scale, as the game is: its text rendered at the scaled size.
  const Picture& expected = drawn.picture;
  ExpectShows(views[0].rect, expected, kWindowTimeout, "the error box");
  ASSERT_TRUE(input_->Key(evdev::kEnter));
  // The game window follows, without its picture.
  ASSERT_TRUE(PollUntil([&] {
    views = sway_->ViewsOf(program_->Pid());
    return views.size() == 1 && views[0].title != "duelpick";
  }, kWindowTimeout)) << "the game window did not follow the box";
  ASSERT_NO_FATAL_FAILURE(ExpectEscapeEnds());
}

// The error box of a program whose window is shown (the probe of tests/sdl raises one from its key handler,
// its timer flipping a square meanwhile): it has the keyboard, the program keeps painting its ticks behind
// it, and once it is dismissed the window takes keys again.
TEST_P(WaylandTest, ErrorBoxOverAShownWindowIsModal) {
  Box window;
  ASSERT_NO_FATAL_FAILURE(Launch("sdl_modal_probe", Folder(), &window));
  constexpr Rgb kGreen{0, 128, 0}, kYellow{255, 255, 0};
  const Point tick_square{35 * Scale(), 35 * Scale()}, input_square{95 * Scale(), 35 * Scale()};
  ASSERT_TRUE(PollUntil([&] {
    last_ = sway_->Capture(window);
    return !last_.Empty() && last_.At(input_square.x, input_square.y) == kGreen;
  }, kWindowTimeout)) << "the probe's window was not painted";
  ASSERT_TRUE(input_->Key(evdev::kE));
  std::vector<View> views;
  ASSERT_TRUE(PollUntil([&] { return (views = sway_->ViewsOf(program_->Pid())).size() == 2; }, kWindowTimeout))
      << "no error box appeared over the window";
  const View& box = views[0].rect == window ? views[1] : views[0];
  EXPECT_TRUE(box.focused) << "the box has no keyboard";
  // Ticks and their repaints go on behind the box.
  const Rgb before = sway_->Capture(window).At(tick_square.x, tick_square.y);
  EXPECT_TRUE(PollUntil([&] { return !(sway_->Capture(window).At(tick_square.x, tick_square.y) == before); }, 2s))
      << "the window stopped ticking while the box was up";
  ASSERT_TRUE(input_->Key(evdev::kEnter));
  ASSERT_TRUE(PollUntil([&] { return (views = sway_->ViewsOf(program_->Pid())).size() == 1; }, kReactionTimeout))
      << "Enter did not dismiss the box";
  EXPECT_TRUE(views[0].focused) << "the window did not get the keyboard back";
  EXPECT_TRUE(sway_->Capture(window).At(input_square.x, input_square.y) == kGreen)
      << "a key of the box reached the window";
  ASSERT_TRUE(input_->Key(evdev::kZ));
  EXPECT_TRUE(PollUntil([&] { return sway_->Capture(window).At(input_square.x, input_square.y) == kYellow; },
                        kReactionTimeout))
      << "the window takes no keys after the box";
  ASSERT_NO_FATAL_FAILURE(ExpectEscapeEnds());
}

// ---- The compositor's loss, and idling ----

TEST_P(WaylandTest, CompositorLossEndsTheProgramWithExitCode1) {
  Box window;
  ASSERT_NO_FATAL_FAILURE(Launch("duelpad", Folder(), &window));
  ExpectShows(window, ToPicture(FirstScreen(Program::kDuelpad, Dpi())), kWindowTimeout, "the first frame");
  input_.reset();
  sway_->Kill();
  const auto status = program_->WaitForExit(2s);
  ASSERT_TRUE(status.has_value()) << "the program still runs 2 s after the compositor went";
  EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
  EXPECT_NE(program_->Output().find("duelpad: the connection to the display was lost"), std::string::npos)
      << program_->Output();
}

// Voluntary and involuntary context switches of a process so far.
long ContextSwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long total = 0;
  std::string line;
  while (std::getline(status, line)) {
    if (line.find("ctxt_switches:") != std::string::npos) total += std::atol(line.substr(line.find(':') + 1).c_str());
  }
  return total;
}

TEST_P(WaylandTest, IdleProgramsDoNotWakeUp) {
  Box window;
  ASSERT_NO_FATAL_FAILURE(Launch("duelpad", Folder(), &window));
  ExpectShows(window, ToPicture(FirstScreen(Program::kDuelpad, Dpi())), kWindowTimeout, "the first frame");
  std::this_thread::sleep_for(500ms);
  const long before = ContextSwitches(program_->Pid());
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(ContextSwitches(program_->Pid()), before) << "the idle program woke up";
  ASSERT_NO_FATAL_FAILURE(ExpectEscapeEnds());
}

INSTANTIATE_TEST_SUITE_P(OutputScale, WaylandTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });

// ---- Following the output's scale while running ----

// From an output of scale 1 to one of 2, and from 2 to 1. After the change the window is drawn anew at the
// new scale (as the headless backend draws after a DpiChange), keeps its size in the layout's units and
// its place, and presses act where they land.
class ScaleFollowTest : public WaylandTest {
 protected:
  int NewScale() const { return 3 - Scale(); }
  int NewDpi() const { return 96 * NewScale(); }
};

TEST_P(ScaleFollowTest, OutputScaleChangedUnderARunningGame) {
  Box window;
  ASSERT_NO_FATAL_FAILURE(Launch("duelpick", Folder(), &window));
  ExpectShows(window, ToPicture(FirstScreen(Program::kDuelpick, Dpi())), kWindowTimeout, "the first frame");
  ASSERT_TRUE(sway_->Command("output HEADLESS-1 scale " + std::to_string(NewScale())));
  sway_->CaptureAt(NewScale());
  ExpectShows(window, ToPicture(DuelpickAcross({Dpi(), NewDpi()}, {})), kReactionTimeout,
              "the frame after the output's scale changed");
  const std::vector<View> views = sway_->ViewsOf(program_->Pid());
  ASSERT_EQ(views.size(), 1u);
  EXPECT_EQ(views[0].rect, window) << "the window's place and size in the layout's units";
  ASSERT_NO_FATAL_FAILURE(FollowLayout());
  ASSERT_NO_FATAL_FAILURE(PlayDuelpickGame(window));
  ExpectShows(window, ToPicture(DuelpickAcross({Dpi(), NewDpi()}, GamePresses())), kReactionTimeout,
              "the game's end after the scale change");
  ASSERT_NO_FATAL_FAILURE(ExpectCloseEnds());
}

// A second output of the other scale right of the first. The program starts with both there: SDL builds
// the window for the larger scale, 2, before the compositor shows it on the first, whose scale it then
// takes (from 2 to 1 a redraw, which shows the colours the first paint left on the canvas). The window is
// then moved onto the second.
TEST_P(ScaleFollowTest, MovedToAnOutputOfAnotherScale) {
  ASSERT_TRUE(sway_->Command("create_output"));
  // Placed explicitly: sway would otherwise arrange the first output after the second.
  ASSERT_TRUE(sway_->Command("output HEADLESS-1 position 0 0"));
  const int second_left = sway_->LayoutWidth();
  ASSERT_TRUE(sway_->Command("output HEADLESS-2 resolution " + std::to_string(Sway::kWidth) + "x" +
                             std::to_string(Sway::kHeight) + " position " + std::to_string(second_left) +
                             " 0 scale " + std::to_string(NewScale())));
  ASSERT_NO_FATAL_FAILURE(FollowLayout());
  ASSERT_EQ(layout_.Width(), second_left + Sway::kWidth / NewScale()) << "the outputs are not side by side";
  Box window;
  ASSERT_NO_FATAL_FAILURE(Launch("duelpick", Folder(), &window));
  std::vector<int> dpis = {192};
  if (Dpi() != 192) dpis.push_back(Dpi());
  ExpectShows(window, ToPicture(DuelpickAcross(dpis, {})), kWindowTimeout, "the first frame on the first output");
  dpis.push_back(NewDpi());
  const std::string pid = std::to_string(program_->Pid());
  const Box moved{second_left + kCorner.x, kCorner.y, second_left + kCorner.x + window.Width(),
                  kCorner.y + window.Height()};
  ASSERT_TRUE(sway_->Command("[pid=" + pid + "] move container to output HEADLESS-2"));
  ASSERT_TRUE(sway_->Command("[pid=" + pid + "] move absolute position " + std::to_string(moved.left) + " " +
                             std::to_string(moved.top)));
  std::vector<View> views;
  ASSERT_TRUE(PollUntil([&] {
    views = sway_->ViewsOf(program_->Pid());
    return views.size() == 1 && views[0].rect == moved;
  }, kReactionTimeout)) << "the window did not move onto the second output";
  sway_->CaptureAt(NewScale());
  ExpectShows(moved, ToPicture(DuelpickAcross(dpis, {})), kReactionTimeout,
              "the frame on the second output");
  ASSERT_NO_FATAL_FAILURE(PlayDuelpickGame(moved));
  ExpectShows(moved, ToPicture(DuelpickAcross(dpis, GamePresses())), kReactionTimeout,
              "the game's end on the second output");
  ASSERT_NO_FATAL_FAILURE(ExpectCloseEnds());
}

// ---- Fractional scales ----

// sway 1.7 tells the outputs' clients the next whole scale, but its xdg-output sizes give the true one,
// which SDL takes: the program draws at that percentage itself (by the layer's rules), and SDL's viewport
// hands the frame over at the window's size. At 1.25 that is pixel for pixel; at 1.5 and 1.75 the window
// is a fraction of a pixel narrower on the output than the frame (617 × 1.5 = 925.5), and sway resamples
// it: about 1 % of the pixels, along edges, differ from the frame (measured: 3819 of 369075 at 1.5, 6296
// of 501735 at 1.75). A frame drawn at 200 % and scaled down would differ along every edge.
TEST(WaylandFractionalTest, TheGameIsDrawnAtTheOutputsOwnPercentage) {
  struct Case {
    const char* scale;
    double factor;
    int dpi;
    double differing;  // the share of pixels allowed to differ from the frame
  };
  for (const Case& c : {Case{"1.25", 1.25, 120, 0}, Case{"1.5", 1.5, 144, 0.02}, Case{"1.75", 1.75, 168, 0.02}}) {
    SCOPED_TRACE(c.scale);
    std::string error;
    auto sway = Sway::Start(1, &error);
    ASSERT_NE(sway, nullptr) << error;
    ASSERT_TRUE(sway->Command(std::string("output HEADLESS-1 scale ") + c.scale));
    sway->CaptureAt(c.factor);
    LaunchedProgram program(Beside("duelpad"), fs::path(Beside("key.bmp")).parent_path().string());
    ASSERT_TRUE(program.Started());
    std::vector<View> views;
    ASSERT_TRUE(PollUntil([&] { return (views = sway->ViewsOf(program.Pid())).size() == 1; }, kWindowTimeout));
    ASSERT_TRUE(sway->Command("[pid=" + std::to_string(program.Pid()) + "] move absolute position 40 40"));
    const Box window{40, 40, 40 + 617, 40 + 266};
    ASSERT_TRUE(PollUntil([&] {
      views = sway->ViewsOf(program.Pid());
      return views.size() == 1 && views[0].rect == window;
    }, kReactionTimeout));
    const Picture frame = ToPicture(FirstScreen(Program::kDuelpad, c.dpi));
    ASSERT_EQ(frame.Width(), static_cast<int>(617 * c.factor + 0.5));
    // grim cuts a fractional region's size down to whole pixels: the frame's last column or row may lie
    // outside the picture.
    Picture shown;
    long differing = 0;
    const bool close_enough = PollUntil([&] {
      shown = sway->Capture(window);
      if (shown.Empty() || shown.Width() > frame.Width() || shown.Height() > frame.Height()) return false;
      differing = 0;
      for (int y = 0; y < shown.Height(); ++y) {
        for (int x = 0; x < shown.Width(); ++x) differing += shown.At(x, y) == frame.At(x, y) ? 0 : 1;
      }
      return differing <= static_cast<long>(c.differing * shown.Width() * shown.Height());
    }, kWindowTimeout, 50ms);
    EXPECT_TRUE(close_enough) << differing << " of " << shown.Width() * shown.Height()
                              << " pixels differ from the frame drawn at " << c.dpi << " dpi";
  }
}

INSTANTIATE_TEST_SUITE_P(FromScale, ScaleFollowTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Scale" + std::to_string(info.param); });

}  // namespace
}  // namespace e2e::wayland
