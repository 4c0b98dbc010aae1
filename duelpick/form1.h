// The mouse edition's window: one form, one timer, seven methods in their declared order, and the
// program-wide state its handlers share.
#pragma once

#include <cstdint>
#include <memory>

#include "forms/forms.h"
#include "rules/game_state.h"

namespace duelpick {

using namespace forms;

class TForm1 : public TForm {
 public:
  explicit TForm1(TComponent* Owner);

  TTimer* Timer1 = nullptr;

  void procik();
  void procik2();
  void FormCreate(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Timer1Timer(TObject* Sender);
  void FormPaint(TObject* Sender);
  void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
};

extern TForm1* Form1;

// The window's stored definition.
extern const TFormDefinition<TForm1> Form1Definition;

// Program-wide state, zero or empty when the program starts.
extern rules::GameState Game;  // LeftChoice, RightChoice, LeftScore, RightScore, LeftLabel, RightLabel, ResultSign
extern uint8_t Starter;        // who opened the current or last game: 0 nobody yet, 1 left, 2 right
extern int32_t PickCount;      // picks since the current game was opened; 3 or more: no game is open
extern std::unique_ptr<TBitmap> BoardPicture;  // the picture read from "key.bmp"; lives until the end

// Returns the program-wide state to its start values, as a new run of the program has it. Tests that
// run the program more than once in one process call it before each run.
void ResetProgramState();

}  // namespace duelpick
