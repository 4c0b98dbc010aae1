// A small program on the SDL backend for the end-to-end tests of its error box while a window is shown
// (the games raise errors only before theirs is): the key E raises an error in the key handler, the
// timer flips a square at every tick, and every other key or press flips another.
//
// Squares, in client pixels: (10,10)-(60,60) red or blue by ticks; (70,10)-(120,60) green or yellow by
// input; (130,10)-(230,60) navy, drawn by FormPaint only. Escape ends the program.
#include <string>

#include "forms/forms.h"

namespace {

using namespace forms;

class TProbeForm : public TForm {
 public:
  explicit TProbeForm(TComponent* Owner);

  TTimer* Timer1 = nullptr;
  bool ticked = false;
  bool input = false;

  void DrawTickSquare() {
    Canvas->Pen->Color = ticked ? clBlue : clRed;
    Canvas->Brush->Color = ticked ? clBlue : clRed;
    Canvas->Rectangle(10, 10, 60, 60);
  }
  void DrawInputSquare() {
    Canvas->Pen->Color = input ? clYellow : clGreen;
    Canvas->Brush->Color = input ? clYellow : clGreen;
    Canvas->Rectangle(70, 10, 120, 60);
  }
  void FormCreate(TObject*) {}
  void FormPaint(TObject*) {
    DrawTickSquare();
    DrawInputSquare();
    Canvas->Pen->Color = clNavy;
    Canvas->Brush->Color = clNavy;
    Canvas->Rectangle(130, 10, 230, 60);
  }
  void FormKeyDown(TObject*, WORD& Key, TShiftState) {
    if (Key == VK_ESCAPE) Halt(0);
    if (Key == 'E') {
      throw Exception("Ошибка пробы в файле /очень/длинный/путь/к/файлу/" + std::string(60, 'x') + "/key.bmp");
    }
    input = !input;
    DrawInputSquare();
  }
  void FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    input = !input;
    DrawInputSquare();
  }
  void Timer1Timer(TObject*) {
    ticked = !ticked;
    DrawTickSquare();
  }
};

const TFormDefinition<TProbeForm> kDefinition = {
    .Caption = "Проба",
    .Left = 100,
    .Top = 100,
    .ClientWidth = 240,
    .ClientHeight = 160,
    .Color = clBtnFace,
    .Font = {},
    .Icon = nullptr,
    .OnCreate = &TProbeForm::FormCreate,
    .OnKeyDown = &TProbeForm::FormKeyDown,
    .OnMouseDown = &TProbeForm::FormMouseDown,
    .OnPaint = &TProbeForm::FormPaint,
    .Timers = {{.Field = &TProbeForm::Timer1, .Interval = 250, .Enabled = true,
                .OnTimer = &TProbeForm::Timer1Timer}},
};

TProbeForm::TProbeForm(TComponent* Owner) : TForm(Owner) { ReadFormDefinition(this, kDefinition); }

TProbeForm* ProbeForm = nullptr;

}  // namespace

int main() {
  Application->Initialize();
  Application->CreateForm(ProbeForm);
  Application->Run();
  return 0;
}
