// The mouse edition's window definition, kept as data like a form resource.
#include "assets/program_icon.h"
#include "duelpick/form1.h"
#include "duelpick/choice_presses.h"
#include "duelpick/screen_texts.h"

namespace duelpick {

// The Russian caption here is only the stored one: the TForm1 constructor copies this definition
// and puts the caption of the language in use in its place before reading it. Timer1 starts
// enabled, but FormCreate switches it off, and pad buttons reach the form as presses through
// PadButtonAction.
const TFormDefinition<TForm1> Form1Definition = {
    .Caption = kScreenTexts[rules::kRussian].caption,
    .Left = 320,
    .Top = 288,
    .ClientWidth = 601,
    .ClientHeight = 437,
    .Color = clBtnFace,
    .Font = {.Height = -11, .Color = clWindowText},
    .Icon = &assets::ProgramIcon,
    .OnCreate = &TForm1::FormCreate,
    .OnKeyDown = &TForm1::FormKeyDown,
    .OnMouseDown = &TForm1::FormMouseDown,
    .OnPaint = &TForm1::FormPaint,
    .Timers = {{.Field = &TForm1::Timer1, .Interval = 2300, .Enabled = true,
                .OnTimer = &TForm1::Timer1Timer}},
    .PadButtons = &PadButtonAction,
};

}  // namespace duelpick
