// The keyboard edition's window: one form, one timer, seven methods in their declared order, and the
// program-wide state its handlers share.
#pragma once

#include <cstdint>

#include "forms/forms.h"
#include "rules/game_state.h"

namespace duelpad {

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
extern uint8_t SignalPhase;    // countdown phase 0..3
extern WORD LeftKey;           // the left player's first choice key since the last opening, 0 = none
extern WORD RightKey;          // the same for the right player

// Whether a press at (X, Y) is in the title area, where a press opens a game.
bool InTitleArea(int X, int Y);

// Returns the program-wide state to its start values, as a new run of the program has it. Tests that
// run the program more than once in one process call it before each run.
void ResetProgramState();

}  // namespace duelpad
