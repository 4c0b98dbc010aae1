// The keyboard edition's handlers. Each follows its steps in order; every canvas setting a step makes
// stays in force for the next drawing, in this handler or a later one, so a handler that sets nothing
// draws with whatever the previous one left.
#include "duelpad/form1.h"

#include "duelpad/choice_keys.h"
#include "duelpad/screen_texts.h"
#include "rules/announcement.h"
#include "rules/judging.h"
#include "rules/labels.h"
#include "rules/score_line.h"

namespace duelpad {

TForm1* Form1 = nullptr;
rules::GameState Game;
uint8_t SignalPhase = 0;
WORD LeftKey = 0;
WORD RightKey = 0;

void ResetProgramState() {
  Form1 = nullptr;
  Game = rules::GameState{};
  SignalPhase = 0;
  LeftKey = 0;
  RightKey = 0;
}

// The title area: 215 < X < 394 and 3 < Y < 42, all bounds strict. Fixed numbers around the title
// text, not its measured extent.
bool InTitleArea(int X, int Y) { return 215 < X && 3 < Y && X < 394 && Y < 42; }

namespace {

// Opens a game: clears the window, draws the score line, the title and the key legend, turns the
// square green and starts the countdown.
void OpenGame() {
  TCanvas* Canvas = Form1->Canvas;
  Canvas->Pen->Color = clBtnFace;
  Canvas->Brush->Color = clBtnFace;
  Canvas->Rectangle(0, 0, 1500, 500);
  rules::DrawScores(Game, Canvas);
  Canvas->Font->Color = clBlack;
  Canvas->Font->Size = 20;
  Canvas->TextOut(217, 5, TitleText());
  Canvas->TextOut(15, 220, KeyLegendText());
  Canvas->Pen->Color = clGreen;
  Canvas->Brush->Color = clGreen;
  Canvas->Rectangle(250, 50, 350, 150);
  Game.LeftChoice = 0;
  Game.RightChoice = 0;
  SignalPhase = 0;
  // Raises EOutOfResources when the platform refuses a timer: the opening ends here, the timer stays
  // off, and the players can open a game again.
  Form1->Timer1->Enabled = true;
  LeftKey = 0;
  RightKey = 0;
}

// The reveal in words: the sides procik2 marked, or both choices and the result when it judged the game,
// and the scores.
AnsiString RevealInWords() {
  if (LeftKey != 0 && RightKey != 0) return rules::RevealAnnouncement(Game);
  const AnsiString left = LeftKey == 0 ? NotMovedMark() : AnsiString();
  const AnsiString right = RightKey == 0 ? NotMovedMark() : AnsiString();
  return rules::RevealAnnouncement(left, right, "", Game);
}

}  // namespace

// The window is read from its stored definition with the caption of the language in use, as a program's
// form resource is read in the language it was translated to.
TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  TFormDefinition<TForm1> definition = Form1Definition;
  definition.Caption = rules::InCurrentLanguage(kScreenTexts).caption;
  ReadFormDefinition(this, definition);
}

// Sets the choice codes from the captured keys; a player without a key keeps the code they have.
void TForm1::procik() {
  if (const ChoiceKey* left = FindChoiceKey(LeftKey); left != nullptr && left->side == Side::Left) {
    Game.LeftChoice = left->code;
  }
  if (const ChoiceKey* right = FindChoiceKey(RightKey); right != nullptr && right->side == Side::Right) {
    Game.RightChoice = right->code;
  }
}

// The reveal: marks a player who chose nothing; when both chose, shows both words, judges, shows the
// sign and the scores.
void TForm1::procik2() {
  Canvas->Font->Color = clNavy;
  Canvas->Brush->Color = clBtnFace;
  Canvas->Font->Size = 26;
  if (LeftKey == 0) Canvas->TextOut(30, 100, NotMovedMark());
  if (RightKey == 0) {
    Canvas->TextOut(370, 100, NotMovedMark());
    return;
  }
  if (LeftKey == 0) return;
  rules::LabelChoices(Game, rules::KeyboardLabels());
  Canvas->TextOut(40, 100, Game.LeftLabel);
  Canvas->TextOut(380, 100, Game.RightLabel);
  rules::JudgeGame(Game);
  Canvas->Font->Size = 54;
  Canvas->TextOut(270, 160, Game.ResultSign);
  rules::DrawScores(Game, Canvas);
  Canvas->Font->Size = 26;
  Canvas->Font->Color = clNavy;
}

void TForm1::FormCreate(TObject* /*Sender*/) {
  SignalPhase = 0;
  Canvas->Brush->Color = clBtnFace;
  Canvas->Rectangle(0, 0, 1500, 500);
  Timer1->Enabled = false;
  Canvas->Rectangle(250, 50, 350, 150);
  Game.LeftScore = 0;
  Game.RightScore = 0;
}

void TForm1::FormKeyDown(TObject* /*Sender*/, WORD& Key, TShiftState /*Shift*/) {
  if (Key == VK_ESCAPE) Halt(0);
  if (Key == VK_RETURN && !Timer1->Enabled) OpenGame();
  // Choice keys are taken whether or not a game runs; the next opening clears them.
  const ChoiceKey* choice = FindChoiceKey(Key);
  if (choice == nullptr) return;
  if (choice->side == Side::Left) {
    if (LeftKey != 0) return;
    LeftKey = Key;
  } else {
    if (RightKey != 0) return;
    RightKey = Key;
  }
  procik();
}

// One countdown step: the square takes the next phase's colour; the third step ends the countdown and
// reveals the game.
void TForm1::Timer1Timer(TObject* /*Sender*/) {
  SignalPhase = SignalPhase + 1;
  if (SignalPhase == 1) {
    Canvas->Pen->Color = clYellow;
    Canvas->Brush->Color = clYellow;
  }
  if (SignalPhase == 2) {
    Canvas->Pen->Color = clRed;
    Canvas->Brush->Color = clRed;
  }
  if (SignalPhase == 3) {
    Canvas->Pen->Color = clBlue;
    Canvas->Brush->Color = clBlue;
  }
  Canvas->Rectangle(250, 50, 350, 150);
  if (SignalPhase == 3) {
    Timer1->Enabled = false;
    procik2();
    Announce(RevealInWords());
  }
}

// Redraws the window from the stored state. The brush is not set before the texts, so their cells take
// the colour the last drawing left (the square's colour during a countdown).
void TForm1::FormPaint(TObject* /*Sender*/) {
  Canvas->Font->Size = 20;
  Canvas->Font->Color = clBlack;
  Canvas->TextOut(217, 5, TitleText());
  Canvas->TextOut(15, 220, KeyLegendText());
  Canvas->TextOut(40, 100, Game.LeftLabel);
  Canvas->TextOut(380, 100, Game.RightLabel);
  Canvas->Font->Size = 54;
  Canvas->TextOut(270, 160, Game.ResultSign);
  rules::DrawScores(Game, Canvas);
  Canvas->Pen->Color = clBlue;
  Canvas->Brush->Color = clBlue;
  Canvas->Rectangle(250, 50, 350, 150);
  Canvas->Brush->Color = clBtnFace;
  Canvas->Font->Size = 26;
  Canvas->Font->Color = clNavy;
}

void TForm1::FormMouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
  if (InTitleArea(X, Y) && !Timer1->Enabled) OpenGame();
}

}  // namespace duelpad
