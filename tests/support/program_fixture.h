// Running one of the programs on the headless backend: the fixture both games' tests build on. Each game's
// fixture names its form class, its form variable and the function that puts its globals back as they are
// when the program starts, and adds what only that game needs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/core/application.h"
#include "forms/core/canvas_recording.h"
#include "forms/core/font_engine.h"
#include "forms/core/frame.h"
#include "forms/core/icon.h"
#include "forms/headless/headless.h"
#include "tests/support/screen_text.h"

namespace testing_support {

// What the program's main routine does, up to the window being shown and first painted, with `fonts` in
// place of the machine's face when given and the canvas recorded into `recording` from before the first
// paint when given.
template <class F>
F* StartWithFace(F*& reference, forms::FontEngine* fonts, forms::CanvasRecording* recording = nullptr) {
  forms::Application->Initialize();
  forms::Application->CreateForm(reference);
  if (fonts != nullptr) reference->Canvas->SetFontEngine(fonts);
  if (recording != nullptr) reference->Canvas->AttachRecording(recording);
  forms::Application->MainForm->ShowWindow();
  forms::headless::Pump();
  return reference;
}

// What a player sees of a program's window: the caption, where the window opens, its client area and its
// icon.
struct ShownWindow {
  std::string caption_utf8;
  int left = 0, top = 0;  // the window's outer corner
  int client_width = 0, client_height = 0;
  const forms::TIconTable* icon = nullptr;
};

// Checks the window the started program shows against `expected`: the caption and place the window system
// is given, the size of the client area the program draws on, and the icon's pixels.
inline void ExpectShownWindow(const ShownWindow& expected) {
  const forms::platform::WindowDesign& window = forms::headless::WindowDefinition();
  EXPECT_EQ(window.caption_utf8, expected.caption_utf8);
  EXPECT_EQ(window.left, expected.left);
  EXPECT_EQ(window.top, expected.top);
  EXPECT_EQ(forms::headless::Screen().Width(), expected.client_width);
  EXPECT_EQ(forms::headless::Screen().Height(), expected.client_height);
  ASSERT_NE(expected.icon, nullptr);
  EXPECT_EQ(window.icon_size, forms::TIconTable::kSize);
  EXPECT_EQ(window.icon_argb, forms::IconToArgb(*expected.icon));
}

// A headless session under the program's file name, with the program's globals reset.
template <class Form, Form*& form, void (*reset_program_state)()>
struct ProgramFixture : ::testing::Test {
  explicit ProgramFixture(const std::string& program) : session(program) { reset_program_state(); }

  // Starts the program: built, created, shown and first painted, the recording running from before the
  // first paint. The window draws its texts with `fonts` when one is given, else with the machine's face.
  Form* Start(forms::FontEngine* fonts = nullptr) { return StartWithFace(form, fonts, &recording); }

  // The steps recorded since the last call.
  std::vector<std::string> TakeSteps() {
    std::vector<std::string> lines = recording.Lines();
    recording.Clear();
    return lines;
  }

  const forms::Frame& Screen() const { return forms::headless::Screen(); }

  static forms::Rect TextBox(int x, int y, int size, const forms::AnsiString& text) {
    return testing_support::TextBox(x, y, size, text);
  }
  static bool ShowsText(int x, int y, int size, forms::TColor colour, forms::TColor brush,
                        const forms::AnsiString& text) {
    return testing_support::ShowsText(forms::headless::Screen(), x, y, size, colour, brush, text);
  }

  forms::headless::Session session;
  forms::CanvasRecording recording;
};

}  // namespace testing_support
