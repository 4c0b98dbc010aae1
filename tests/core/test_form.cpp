/*
 * Builds the test form from a definition table and gives it handlers that each append one text
 * line to log, then call the matching hook if a test set one. The paint handler also keeps the
 * canvas clip it was given, so tests can see what each repaint covered.
 */
#include "tests/core/test_form.h"

namespace testing_support {

using namespace forms;

namespace {
// Design pixels at 96 dpi, with one 100 ms timer that starts enabled; the scale test expects the
// 60 × 40 client area to become 90 × 60 at 144 dpi.
const TFormDefinition<TTestForm> kDefinition = {
    .Caption = "Проба",
    .Left = 10,
    .Top = 20,
    .ClientWidth = 60,
    .ClientHeight = 40,
    .Color = clBtnFace,
    .Font = {},
    .Icon = nullptr,
    .OnCreate = &TTestForm::FormCreate,
    .OnKeyDown = &TTestForm::FormKeyDown,
    .OnMouseDown = &TTestForm::FormMouseDown,
    .OnPaint = &TTestForm::FormPaint,
    .Timers = {{.Field = &TTestForm::Timer1, .Interval = 100, .Enabled = true,
                .OnTimer = &TTestForm::Timer1Timer}},
};
}  // namespace

TTestForm::TTestForm(TComponent* Owner) : TForm(Owner) { ReadFormDefinition(this, kDefinition); }

void TTestForm::FormCreate(TObject*) { log.push_back("create"); }

void TTestForm::FormKeyDown(TObject*, WORD& Key, TShiftState Shift) {
  // Shift adds a suffix, so Enter with Shift held is logged as "key 13 shift"; tests compare these
  // exact strings.
  log.push_back("key " + std::to_string(Key) + (Shift.Contains(ssShift) ? " shift" : ""));
  if (on_key) on_key();
}

void TTestForm::FormMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
  log.push_back("mouse " + std::to_string(Button) + " " + std::to_string(X) + "," + std::to_string(Y) +
                (Shift.Contains(ssDouble) ? " double" : ""));
}

void TTestForm::FormPaint(TObject*) {
  log.push_back("paint");
  paint_clips.push_back(Canvas->Clip());
  if (on_paint) on_paint();
}

void TTestForm::Timer1Timer(TObject*) {
  // Logs the headless clock, so a test can tell when a tick fired, as in "tick 1000".
  log.push_back("tick " + std::to_string(headless::Now()));
  if (on_timer) on_timer();
}

}  // namespace testing_support
