// End-to-end tests of the SDL backend's error box while the program's window is shown, on a probe
// program (tests/sdl/modal_probe.cpp) whose key E raises an error, whose timer flips a square and whose
// other input flips another. The box must be modal and transient for the window, which keeps being
// repainted and keeps its timer ticking but takes no input until the box is gone.
//
// run_in_xvfb.sh runs this binary on the bare server and again under openbox; the test runs in both.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "e2e_support.h"
#include "error_box_check.h"
#include "launched_program.h"
#include "x_desktop.h"

namespace e2e::probe {
namespace {

using namespace std::chrono_literals;

constexpr Point kTickSquare{35, 35};
constexpr Point kInputSquare{95, 35};
constexpr Point kPainted{180, 35};
constexpr Point kResting{200, 120};
constexpr Rgb kNavy{0, 0, 128};
constexpr unsigned kKeyA = 38;
constexpr unsigned kKeyE = 26;
const std::string kTitle = "sdl_modal_probe";
const std::string kMessage =
    "Ошибка пробы в файле /очень/длинный/путь/к/файлу/" + std::string(60, 'x') + "/key.bmp.";

class SdlErrorBoxTest : public ProgramTest {
 protected:
  bool RunsInBothPasses() const override { return true; }

  std::optional<Rgb> At(Point point) { return desktop_->PixelAt(window_, point); }
  // How many times the tick square changes colour within `span`.
  int TickChanges(std::chrono::milliseconds span) {
    int changes = 0;
    std::optional<Rgb> last = At(kTickSquare);
    PollUntil(
        [&] {
          const std::optional<Rgb> now = At(kTickSquare);
          if (now != last) ++changes;
          last = now;
          return false;
        },
        span, 20ms);
    return changes;
  }
};

TEST_F(SdlErrorBoxTest, BoxIsModalAndTransientWhileTheWindowRepaintsAndTicks) {
  program_ = std::make_unique<LaunchedProgram>(PROBE_PROGRAM);
  ASSERT_TRUE(program_->Started());
  ASSERT_NO_FATAL_FAILURE(FindWindow([&] { return At(kPainted) == kNavy; }, "the probe's window", kResting));
  desktop_->TapKey(kKeyE);
  const Window box = WaitForErrorBox(*desktop_, *program_, kWindowTimeout);
  ASSERT_NE(box, None) << "no error box appeared\n" << program_->Output();
  ASSERT_NO_FATAL_FAILURE(ExpectErrorBox(*desktop_, box, kTitle, kMessage));
  EXPECT_EQ(desktop_->TransientFor(box), window_) << "the box belongs to the shown window";
  // Centred on the screen, as the platform places a message box.
  const auto placement = desktop_->PlacementOf(box);
  ASSERT_TRUE(placement);
  EXPECT_NEAR(placement->client.x + placement->width / 2, desktop_->ScreenWidth() / 2, 2);
  EXPECT_NEAR(placement->client.y + placement->height / 2, desktop_->ScreenHeight() / 2, 30);

  // The timer keeps ticking.
  EXPECT_GE(TickChanges(1500ms), 3) << "the timer stopped while the box was open";
  // The window takes no input: keys (given to it directly), presses and its close button do nothing.
  const std::optional<Rgb> input_before = At(kInputSquare);
  desktop_->Focus(window_);
  desktop_->TapKey(kKeyA);
  desktop_->Click(window_, kInputSquare, 1);
  desktop_->SendDeleteWindow(window_);
  EXPECT_FALSE(PollUntil([&] { return At(kInputSquare) != input_before; }, 1s)) << "input reached the window";
  EXPECT_TRUE(program_->Running()) << "the close button of the window ended the program";
  // What is uncovered is repainted.
  bool covered = false;
  const Picture uncovered = CoverAndUncover(*desktop_, window_, {130, 10, 230, 60}, &covered);
  ASSERT_TRUE(covered) << "the cover never showed";
  EXPECT_EQ(uncovered.Count({130, 10, 230, 60}, kNavy), 100 * 50) << "the uncovered part was not repainted";

  // Dismissed, the box gives the keyboard back, and the window takes input again.
  ASSERT_TRUE(DismissErrorBox(*desktop_, box, Dismissal::kClickOk, Managed(), DrawErrorBox(kTitle, kMessage).button));
  EXPECT_TRUE(PollUntil([&] { return desktop_->FocusedWindow() == window_; }, kReactionTimeout))
      << "the window did not get the keyboard back";
  const std::optional<Rgb> input_after_box = At(kInputSquare);
  desktop_->TapKey(kKeyA);
  EXPECT_TRUE(PollUntil([&] { return At(kInputSquare) != input_after_box; }, kReactionTimeout))
      << "a key did not reach the window after the box";
  desktop_->MovePointer(window_, kResting);
}

}  // namespace
}  // namespace e2e::probe
