// Both programs played through on the headless backend with each of several faces, each opened from its
// file: Wine's Tahoma itself, and faces that stand in for it where it is missing, among them one with
// tall line metrics (DejaVu Math TeX Gyre) and a serif one. Every text the programs draw must keep the
// cell Tahoma gives it and keep its ink inside that cell and inside the window.
//
// The faces are named by file and by the Debian package that installs them (scripts/setup.sh does); a
// missing face is a failure, not a skip.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "duelpad/form1.h"
#include "duelpad/screen_texts.h"
#include "duelpick/board_layout.h"
#include "duelpick/form1.h"
#include "forms/text_policy/tahoma_metrics.h"
#include "forms/headless/headless.h"
#include "forms/freetype/freetype_engine.h"
#include "tests/support/working_folder.h"

namespace {

using namespace forms;
using text::FaceCandidate;
using text::FreeTypeEngine;

struct NamedFace {
  const char* name;  // also the test's name
  const char* path;
  const char* package;
};

void PrintTo(const NamedFace& face, std::ostream* out) {
  *out << face.name;
}

const NamedFace kWineTahoma{"WineTahoma", "/usr/share/wine/fonts/tahoma.ttf", "fonts-wine"};
const NamedFace kFaces[] = {
    kWineTahoma,
    {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
    {"DejaVuSansCondensed", "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf", "fonts-dejavu-extra"},
    {"DejaVuSerif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", "fonts-dejavu-core"},
    {"DejaVuMathTeXGyre", "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf", "fonts-dejavu-extra"},
    {"LiberationSans", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
     "fonts-liberation2"},
};

// The font sizes the programs draw with: the window's initial 8 points, then 20, 26, 36 and 54.
constexpr int kSizes[] = {8, 20, 26, 36, 54};

// How far a text's width may be from Tahoma's table: Tahoma's own widths come from its hinted glyphs,
// which round differently from its design widths.
int WidthTolerance(int tahoma_width) {
  return std::max(3, tahoma_width / 50);
}

// The engine of a named face; fails the calling test when the file is missing.
std::unique_ptr<FreeTypeEngine> OpenFace(const NamedFace& face) {
  EXPECT_TRUE(std::filesystem::exists(face.path))
      << face.path << " is missing: this test needs it (Debian: " << face.package
      << ", which scripts/setup.sh installs)";
  auto engine = std::make_unique<FreeTypeEngine>(std::vector<FaceCandidate>{{face.path, 0, "test"}});
  EXPECT_TRUE(engine->HasFace()) << engine->FaceDescription();
  return engine;
}

int EmPixels(int size) {
  TFont font(nullptr);
  font.Size.Initialize(size);
  return font.EmPixels();
}

int Width(FontEngine& fonts, int size, const AnsiString& text) {
  int width = 0;
  for (const char c : text)
    width += fonts.Glyph(EmPixels(size), Cp1251ToUnicode(static_cast<unsigned char>(c))).advance;
  return width;
}

// A text's width in Tahoma by its table: each advance scaled from Tahoma's design width and rounded.
int TahomaWidth(int size, const AnsiString& text) {
  int width = 0;
  for (const char c : text) {
    const std::optional<int> units = tahoma::AdvanceUnits(Cp1251ToUnicode(static_cast<unsigned char>(c)));
    EXPECT_TRUE(units.has_value()) << "\"" << AnsiToUtf8(text) << "\" has a character outside Tahoma's table";
    width += tahoma::ScaleToPixels(units.value_or(0), EmPixels(size));
  }
  return width;
}

// The box holding every inked pixel of a text drawn with its cell's top-left corner at (0, 0); nothing
// when the text has no ink.
std::optional<Rect> InkBox(FontEngine& fonts, int size, const AnsiString& text) {
  const int em = EmPixels(size);
  const int ascent = fonts.Metrics(em).ascent;
  std::optional<Rect> box;
  int pen = 0;
  for (const char c : text) {
    const GlyphImage& glyph = fonts.Glyph(em, Cp1251ToUnicode(static_cast<unsigned char>(c)));
    for (int y = 0; y < glyph.height; ++y) {
      for (int x = 0; x < glyph.width; ++x) {
        if (glyph.coverage[static_cast<size_t>(y) * glyph.width + x] == 0) continue;
        const int px = pen + glyph.left + x;
        const int py = ascent - glyph.top + y;
        if (!box) box = Rect{px, py, px + 1, py + 1};
        box = Rect{std::min(box->Left, px), std::min(box->Top, py), std::max(box->Right, px + 1),
                   std::max(box->Bottom, py + 1)};
      }
    }
    pen += glyph.advance;
  }
  return box;
}

// One text as a program drew it.
struct Drawn {
  const char* program;
  AnsiString text;
  int x, y, size;
  int window_width, window_height;
};

// What a program run left: every text it drew, and the screen at its end.
struct ProgramRun {
  std::vector<Drawn> texts;
  Frame screen;
};

// Runs a program on the headless backend, drawing with `fonts`: built, shown and first painted, then
// `play`ed; returns every text it drew and its screen at the end.
template <class Form, class Play>
ProgramRun RunProgram(const char* program, Form*& form, FontEngine& fonts, const Play& play) {
  headless::Session session(program);
  CanvasRecording recording;
  Application->Initialize();
  Application->CreateForm(form);
  form->Canvas->SetFontEngine(&fonts);
  form->Canvas->AttachRecording(&recording);
  Application->MainForm->ShowWindow();
  headless::Pump();
  play();
  ProgramRun run;
  for (const CanvasStep& step : recording.Steps()) {
    if (step.kind != CanvasStep::Kind::TextOut || step.text.empty()) continue;
    run.texts.push_back({program, step.text, step.x1, step.y1, step.font_size, headless::Screen().Width(),
                         headless::Screen().Height()});
  }
  run.screen = headless::Screen();
  form->Canvas->AttachRecording(nullptr);
  return run;
}

// The keyboard edition: games with every choice word, every result sign and a player who did not move,
// then a repaint, which draws the words at another size.
ProgramRun PlayKeyboardEdition(FontEngine& fonts) {
  duelpad::ResetProgramState();
  return RunProgram("duelpad", duelpad::Form1, fonts, [] {
    const std::pair<WORD, WORD> games[] = {
        {'Z', VK_NUMPAD2}, {'X', VK_NUMPAD1}, {'C', VK_NUMPAD3}, {0, VK_NUMPAD1}};
    for (const auto& [left, right] : games) {
      headless::PressKey(VK_RETURN);
      if (left != 0) headless::PressKey(left);
      headless::PressKey(right);
      headless::Advance(6900);
    }
    headless::Expose();
  });
}

// The mouse edition: games opened from either side, with every choice word and every result sign.
ProgramRun PlayMouseEdition(FontEngine& fonts) {
  support::WorkingFolder folder("stand-in-test");
  std::filesystem::copy_file(std::filesystem::path(DUEL_SOURCE_DIR) / "assets" / "key.bmp", "key.bmp");
  duelpick::ResetProgramState();
  return RunProgram("duelpick", duelpick::Form1, fonts, [] {
    constexpr int kLeftStart[] = {190, 390}, kRightStart[] = {430, 390};
    constexpr int kPaper[] = {300, 150}, kRock[] = {120, 300}, kScissors[] = {500, 300};
    const int* const games[][3] = {
        {kLeftStart, kRock, kScissors}, {kRightStart, kPaper, kRock}, {kLeftStart, kScissors, kScissors}};
    for (const auto& game : games) {
      for (const int* point : game) headless::Click(point[0], point[1]);
    }
  });
}

class FaceTest : public ::testing::TestWithParam<NamedFace> {
 protected:
  void SetUp() override {
    engine_ = OpenFace(GetParam());
    ASSERT_TRUE(engine_->HasFace());
  }
  std::unique_ptr<FreeTypeEngine> engine_;
};

// Tahoma's cells by its table: what a stand-in must give every text, and, with Wine's Tahoma itself, a
// check that the table's widths are those of Tahoma drawn (within the rounding of its hinted glyphs).
TEST_P(FaceTest, EveryProgramTextHasTahomasCellAtEverySize) {
  EXPECT_EQ(engine_->DrawsTahoma(), GetParam().path == std::string(kWineTahoma.path))
      << engine_->FaceDescription();
  std::vector<AnsiString> texts;
  for (const ProgramRun& run : {PlayKeyboardEdition(*engine_), PlayMouseEdition(*engine_)}) {
    for (const Drawn& drawn : run.texts) texts.push_back(drawn.text);
  }
  for (char digit = '0'; digit <= '9'; ++digit) texts.push_back(AnsiString(1, digit));  // the scores
  std::sort(texts.begin(), texts.end());
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  ASSERT_GE(texts.size(), 15u) << "the games drew fewer texts than expected";

  for (const int size : kSizes) {
    const int em = EmPixels(size);
    EXPECT_EQ(engine_->Metrics(em).ascent, tahoma::CellMetrics(em).ascent) << "size " << size;
    EXPECT_EQ(engine_->Metrics(em).descent, tahoma::CellMetrics(em).descent) << "size " << size;
    for (const AnsiString& text : texts) {
      const int tahoma = TahomaWidth(size, text);
      EXPECT_NEAR(Width(*engine_, size, text), tahoma, WidthTolerance(tahoma))
          << "\"" << AnsiToUtf8(text) << "\" at " << size << " points";
    }
  }
}

TEST_P(FaceTest, EveryDrawnTextKeepsItsInkInsideItsCellAndTheWindow) {
  // Tahoma, drawn exactly as the face has it, lets a glyph reach a pixel past its advance here and there
  // (the last А of "  БУМАГА"); a stand-in is fitted into the cell.
  const int overhang = engine_->DrawsTahoma() ? 1 : 0;
  for (const ProgramRun& run : {PlayKeyboardEdition(*engine_), PlayMouseEdition(*engine_)}) {
    ASSERT_FALSE(run.texts.empty());
    for (const Drawn& drawn : run.texts) {
      SCOPED_TRACE(::testing::Message() << drawn.program << ": \"" << AnsiToUtf8(drawn.text) << "\" at ("
                                        << drawn.x << ", " << drawn.y << "), " << drawn.size << " points");
      const int width = Width(*engine_, drawn.size, drawn.text);
      const int height = engine_->Metrics(EmPixels(drawn.size)).LineHeight();
      EXPECT_LE(drawn.x + width, drawn.window_width);
      EXPECT_LE(drawn.y + height, drawn.window_height);
      const std::optional<Rect> ink = InkBox(*engine_, drawn.size, drawn.text);
      if (!ink) continue;  // spaces only
      EXPECT_GE(ink->Left, -overhang);
      EXPECT_GE(ink->Top, 0);
      EXPECT_LE(ink->Right, width + overhang);
      EXPECT_LE(ink->Bottom, height);
      EXPECT_GE(drawn.x + ink->Left, 0);
      EXPECT_LE(drawn.x + ink->Right, drawn.window_width);
    }
  }
}

TEST_P(FaceTest, TheKeyLegendsThreeIsDrawnWhole) {
  const ProgramRun run = PlayKeyboardEdition(*engine_);
  // The legend at (15, 220), 20 points, black on the button face; its "3" is the last character but one.
  const AnsiString& legend = duelpad::KeyLegendText();
  const size_t three = legend.rfind('3');
  ASSERT_NE(three, AnsiString::npos);
  const int em = EmPixels(20);
  const int pen = 15 + Width(*engine_, 20, legend.substr(0, three));
  const GlyphImage& glyph = engine_->Glyph(em, U'3');
  const int left = pen + glyph.left;
  const int top = 220 + engine_->Metrics(em).ascent - glyph.top;
  ASSERT_GT(glyph.width, 0);
  EXPECT_LE(left + glyph.width, run.screen.Width()) << "the 3 runs past the window's right edge";
  // Every fully inked pixel of the glyph shows in the font colour.
  int full = 0, shown = 0;
  for (int y = 0; y < glyph.height; ++y) {
    for (int x = 0; x < glyph.width; ++x) {
      if (glyph.coverage[static_cast<size_t>(y) * glyph.width + x] != 255) continue;
      ++full;
      if (left + x < run.screen.Width() && run.screen.At(left + x, top + y) == ColorToPixel(clBlack)) ++shown;
    }
  }
  EXPECT_GT(full, 0);
  EXPECT_EQ(shown, full);
}

TEST_P(FaceTest, TheMouseEditionsBarWordsStayInsideTheirRedBoxes) {
  const ProgramRun run = PlayMouseEdition(*engine_);
  // Inside each box's black outline.
  const Rect left_box{duelpick::kLeftStartBox.left + 1, duelpick::kLeftStartBox.top + 1,
                      duelpick::kLeftStartBox.right - 1, duelpick::kLeftStartBox.bottom - 1};
  const Rect right_box{duelpick::kRightStartBox.left + 1, duelpick::kRightStartBox.top + 1,
                       duelpick::kRightStartBox.right - 1, duelpick::kRightStartBox.bottom - 1};
  const Rect game_box{duelpick::kLeftStartBox.right + 1, left_box.Top, duelpick::kRightStartBox.left - 1,
                      left_box.Bottom};
  int checked = 0;
  for (const Drawn& drawn : run.texts) {
    const Rect* box = drawn.text == duelpick::kGameText    ? &game_box
                      : drawn.text != duelpick::kStartMark ? nullptr
                      : drawn.x < game_box.Left            ? &left_box
                                                           : &right_box;
    if (box == nullptr) continue;
    ++checked;
    const Rect cell{drawn.x, drawn.y, drawn.x + Width(*engine_, drawn.size, drawn.text),
                    drawn.y + engine_->Metrics(EmPixels(drawn.size)).LineHeight()};
    EXPECT_TRUE(cell.Left >= box->Left && cell.Top >= box->Top && cell.Right <= box->Right &&
                cell.Bottom <= box->Bottom)
        << "\"" << AnsiToUtf8(drawn.text) << "\" at (" << drawn.x << ", " << drawn.y << "): cell ("
        << cell.Left << ", " << cell.Top << ")-(" << cell.Right << ", " << cell.Bottom << ")";
  }
  EXPECT_GE(checked, 3 * 4) << "the bar is drawn at start and at every opening and reveal";
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceTest, ::testing::ValuesIn(kFaces),
                         [](const ::testing::TestParamInfo<NamedFace>& info) { return info.param.name; });

}  // namespace
