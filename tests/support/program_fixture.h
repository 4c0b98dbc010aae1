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
