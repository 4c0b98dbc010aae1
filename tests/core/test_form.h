// A small form for testing the layer on the headless backend: its handlers record what they were
// given and can be told what to draw.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "forms/headless/headless.h"

namespace testing_support {

class TTestForm : public forms::TForm {
 public:
  explicit TTestForm(forms::TComponent* Owner);

  forms::TTimer* Timer1 = nullptr;
  std::vector<std::string> log;
  std::function<void()> on_paint;
  std::function<void()> on_key;
  std::function<void()> on_timer;
  std::vector<forms::Region> paint_clips;

  void FormCreate(forms::TObject* Sender);
  void FormKeyDown(forms::TObject* Sender, forms::WORD& Key, forms::TShiftState Shift);
  void FormMouseDown(forms::TObject* Sender, forms::TMouseButton Button, forms::TShiftState Shift, int X, int Y);
  void FormPaint(forms::TObject* Sender);
  void Timer1Timer(forms::TObject* Sender);
};

}  // namespace testing_support
