// The keyboard edition's window definition, kept as data like a form resource.
#include "assets/program_icon.h"
#include "duelpad/form1.h"
#include "duelpad/choice_keys.h"
#include "duelpad/screen_texts.h"

namespace duelpad {

const TFormDefinition<TForm1> Form1Definition = {
    // The three words joined by hyphens, then 14 spaces: 35 characters.
    .Caption = kScreenTexts[rules::kRussian].caption,
    .Left = 320,
    .Top = 288,
    .ClientWidth = 617,
    .ClientHeight = 266,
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

}  // namespace duelpad
