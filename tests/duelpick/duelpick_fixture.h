// Running the mouse edition on the headless backend, in a folder of its own that holds the "key.bmp"
// a test wants.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "duelpick/board_layout.h"
#include "duelpick/form1.h"
#include "tests/support/pixels.h"
#include "tests/support/program_fixture.h"
#include "tests/support/working_folder.h"

namespace duelpick_test {

using namespace forms;
namespace fs = std::filesystem;

inline const fs::path kRealPicture = fs::path(DUEL_SOURCE_DIR) / "assets" / "key.bmp";

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A temporary folder made the current directory for the test's lifetime, named after the test.
class TemporaryFolder : public support::WorkingFolder {
 public:
  TemporaryFolder() : WorkingFolder("duelpick-test-" + TestName()) {}

 private:
  static std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? info->name() : "x";
  }
};

// The folder comes first, so that the program's session starts and ends inside it.
struct InTemporaryFolder {
  TemporaryFolder folder;
};

struct DuelpickFixture
    : InTemporaryFolder,
      testing_support::ProgramFixture<duelpick::TForm1, duelpick::Form1, duelpick::ResetProgramState> {
  DuelpickFixture() : ProgramFixture("duelpick") {}

  void WritePicture(const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder.Path() / "key.bmp", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Starts the program with the real picture as key.bmp.
  duelpick::TForm1* StartWithRealPicture() {
    WritePicture(ReadBytes(kRealPicture));
    return Start();
  }
};

// The steps of one board drawing: the picture, the bar on `bar_brush`, the "*" marks in `star_colour`,
// the labels and the scores.
inline std::vector<std::string> BoardSteps(const std::string& picture, const std::string& bar_brush,
                                           const std::string& star_colour, const std::string& left_label,
                                           const std::string& right_label, const std::string& left_score,
                                           const std::string& right_score) {
  return {
      "Draw(0, 0, " + picture + ")",
      "Rectangle(172, 370, 457, 410) pen clBlack brush " + bar_brush,
      "Rectangle(217, 370, 412, 410) pen clBlack brush " + bar_brush,
      "Font.Size := 20",
      "TextOut(187, 375, \"*\") font 20 " + star_colour + " on " + bar_brush,
      "TextOut(425, 375, \"*\") font 20 " + star_colour + " on " + bar_brush,
      "Font.Color := clBlack",
      "Font.Size := 20",
      "TextOut(220, 375, \"       GAME     \") font 20 clBlack on " + bar_brush,
      "Brush.Color := clRed",
      "TextOut(80, 30, \"" + left_label + "\") font 20 clBlack on clRed",
      "TextOut(390, 30, \"" + right_label + "\") font 20 clBlack on clRed",
      "Font.Size := 36",
      "Font.Color := clGreen",
      "TextOut(20, 5, \"" + left_score + "\") font 36 clGreen on clRed",
      "TextOut(" + std::to_string(550 - 15 * (std::stoi(right_score) / 10)) + ", 5, \"" + right_score +
          "\") font 36 clGreen on clRed",
  };
}

}  // namespace duelpick_test
