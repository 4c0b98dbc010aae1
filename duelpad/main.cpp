// The keyboard edition's main routine. It reads no command line; the exit code is 0.
#include "duelpad/form1.h"
#include "rules/language.h"

int main() {
  using duelpad::Form1;
  forms::Application->Initialize();
  // The user's language where the game has its texts in it, else the game's own, Russian.
  rules::UseLanguage(rules::ChooseLanguage(forms::UserLanguages()));
  forms::Application->CreateForm(Form1);
  forms::Application->Run();
  return 0;
}
