// The mouse edition's handlers. Each follows its steps in order; every canvas setting a step makes
// stays in force for the next drawing, in this handler or a later one.
#include "duelpick/form1.h"

#include <limits>

#include "duelpick/board_layout.h"
#include "duelpick/screen_texts.h"
#include "rules/announcement.h"
#include "rules/judging.h"
#include "rules/labels.h"
#include "rules/score_line.h"

namespace duelpick {

TForm1* Form1 = nullptr;
rules::GameState Game;
uint8_t Starter = 0;
int32_t PickCount = 0;
std::unique_ptr<TBitmap> BoardPicture;

void ResetProgramState() {
  Form1 = nullptr;
  Game = rules::GameState{};
  Starter = 0;
  PickCount = 0;
  BoardPicture.reset();
}

namespace {

// Opens a game for the player whose start box was pressed.
void OpenGame(uint8_t starter) {
  Starter = starter;
  Game.LeftChoice = 0;
  Game.RightChoice = 0;
  PickCount = 0;
  Form1->procik();
}

// A pick of an object: the pick that makes the count 1 is the opener's, every later one the other
// player's. Without an opener (Starter 0) the right player picks first.
void Pick(const PickArea& object) {
  // Picks while no game is open keep raising the count; it stops at the largest value rather than
  // wrapping round into the range of an open game.
  if (PickCount < std::numeric_limits<int32_t>::max()) PickCount = PickCount + 1;
  if (Starter == 1) {
    if (PickCount == 1) {
      Game.LeftChoice = object.left_code;
    } else {
      Game.RightChoice = object.right_code;
    }
  } else {
    if (PickCount == 1) {
      Game.RightChoice = object.right_code;
    } else {
      Game.LeftChoice = object.left_code;
    }
  }
}

}  // namespace

// The window is read from its stored definition with the caption of the language in use, as a program's
// form resource is read in the language it was translated to.
TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  TFormDefinition<TForm1> definition = Form1Definition;
  definition.Caption = rules::InCurrentLanguage(kScreenTexts).caption;
  ReadFormDefinition(this, definition);
}

// The board: picture, start bar, the last choice words and the score line. The "*" marks take the font
// colour the previous drawing left; the bar takes the brush colour in force.
void TForm1::procik() {
  Canvas->Draw(0, 0, BoardPicture.get());
  Canvas->Rectangle(172, 370, 457, 410);
  Canvas->Rectangle(217, 370, 412, 410);
  Canvas->Font->Size = 20;
  Canvas->TextOut(187, 375, kStartMark);
  Canvas->TextOut(425, 375, kStartMark);
  Canvas->Font->Color = clBlack;
  Canvas->Font->Size = 20;
  Canvas->TextOut(220, 375, kGameText);
  Canvas->Brush->Color = clRed;
  Canvas->TextOut(80, 30, Game.LeftLabel);
  Canvas->TextOut(390, 30, Game.RightLabel);
  rules::DrawScores(Game, Canvas);
}

// The reveal: both words, judging, the board again, the result sign and the scores.
void TForm1::procik2() {
  Canvas->Font->Color = clNavy;
  Canvas->Brush->Color = clRed;
  Canvas->Font->Size = 20;
  rules::LabelChoices(Game, rules::MouseLabels());
  Canvas->Brush->Color = clRed;
  Canvas->TextOut(80, 30, Game.LeftLabel);
  Canvas->TextOut(390, 30, Game.RightLabel);
  rules::JudgeGame(Game);
  procik();
  Canvas->Font->Size = 26;
  Canvas->TextOut(295, 20, Game.ResultSign);
  rules::DrawScores(Game, Canvas);
  Canvas->Font->Size = 26;
  Canvas->Font->Color = clNavy;
}

void TForm1::FormCreate(TObject* /*Sender*/) {
  BoardPicture = std::make_unique<TBitmap>();
  // Raises the loader's error when "key.bmp" cannot be read: the steps below then do not run.
  BoardPicture->LoadFromFile("key.bmp");
  PickCount = 3;
  Canvas->Brush->Color = clRed;
  Timer1->Enabled = false;
  Game.LeftScore = 0;
  Game.RightScore = 0;
  Game.LeftChoice = 0;
  Game.RightChoice = 0;
}

void TForm1::FormKeyDown(TObject* /*Sender*/, WORD& Key, TShiftState /*Shift*/) {
  if (Key == VK_ESCAPE) Halt(0);
}

void TForm1::Timer1Timer(TObject* /*Sender*/) {}

void TForm1::FormPaint(TObject* /*Sender*/) { procik(); }

void TForm1::FormMouseDown(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/, int X, int Y) {
  if (kLeftStartBox.Contains(X, Y) && PickCount > 2) {
    OpenGame(1);
    return;
  }
  if (kRightStartBox.Contains(X, Y) && PickCount > 2) {
    OpenGame(2);
    return;
  }
  for (const PickArea& object : kPickAreas) {
    if (object.area.Contains(X, Y)) Pick(object);
  }
  if (PickCount == 2) {
    procik2();
    Announce(rules::RevealAnnouncement(Game));
    PickCount = 3;
  }
}

}  // namespace duelpick
