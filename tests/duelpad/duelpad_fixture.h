// Running the keyboard edition on the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duelpad/form1.h"
#include "duelpad/screen_texts.h"
#include "tests/support/pixels.h"
#include "tests/support/program_fixture.h"

namespace duelpad_test {

using namespace forms;

// Palette colours as screen pixels, for comparing frames with the colours the program draws in.
inline const Pixel kFace = ColorToPixel(clBtnFace);
inline const Pixel kBlue = ColorToPixel(clBlue);
inline const Pixel kGreen = ColorToPixel(clGreen);
inline const Pixel kYellow = ColorToPixel(clYellow);
inline const Pixel kRed = ColorToPixel(clRed);
inline const Pixel kNavy = ColorToPixel(clNavy);
inline const Pixel kBlack = ColorToPixel(clBlack);

// The square's inside, away from its outline.
inline constexpr Rect kSquareInside{251, 51, 349, 149};

// Runs duelpad::TForm1 through the shared program fixture, with the program's global Form1 and
// ResetProgramState. The session is named "duelpad", which the game tests expect as the title of
// error boxes.
struct DuelpadFixture
    : testing_support::ProgramFixture<duelpad::TForm1, duelpad::Form1, duelpad::ResetProgramState> {
  DuelpadFixture() : ProgramFixture("duelpad") {}
};

// The steps of a full repaint, with the text cells on `brush` and the stored labels and sign.
inline std::vector<std::string> RepaintSteps(const std::string& brush, const std::string& left_label,
                                             const std::string& right_label, const std::string& sign,
                                             const std::string& left_score, const std::string& right_score,
                                             int right_x = 550) {
  // The legend is held in the program's ANSI encoding and converted here, because the recorded
  // steps are UTF-8 text.
  const std::string legend = AnsiToUtf8(duelpad::KeyLegendText());
  // Every TextOut step ends with the brush its cell was filled on, such as " on clGreen" during a
  // countdown's first phase.
  const std::string on = " on " + brush;
  // The order the repaint issues its steps in: the texts at 20, the sign at 54, the scores at 36
  // with right_x for the right score, and the square in blue. It ends with the brush in the face
  // colour and the font at 26 in navy.
  return {
      "Font.Size := 20",
      "Font.Color := clBlack",
      "TextOut(217, 5, \" Enter - GAME \") font 20 clBlack" + on,
      "TextOut(15, 220, \"" + legend + "\") font 20 clBlack" + on,
      "TextOut(40, 100, \"" + left_label + "\") font 20 clBlack" + on,
      "TextOut(380, 100, \"" + right_label + "\") font 20 clBlack" + on,
      "Font.Size := 54",
      "TextOut(270, 160, \"" + sign + "\") font 54 clBlack" + on,
      "Font.Size := 36",
      "Font.Color := clGreen",
      "TextOut(20, 5, \"" + left_score + "\") font 36 clGreen" + on,
      "TextOut(" + std::to_string(right_x) + ", 5, \"" + right_score + "\") font 36 clGreen" + on,
      "Pen.Color := clBlue",
      "Brush.Color := clBlue",
      "Rectangle(250, 50, 350, 150) pen clBlue brush clBlue",
      "Brush.Color := clBtnFace",
      "Font.Size := 26",
      "Font.Color := clNavy",
  };
}

}  // namespace duelpad_test
