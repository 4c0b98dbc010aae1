// The mouse edition's main routine. It reads no command line; "key.bmp" is read from the current
// directory when the window is created; the exit code is 0.
#include "duelpick/form1.h"
#include "rules/language.h"

int main() {
  using duelpick::Form1;
  forms::Application->Initialize();
  // The user's language where the game has its texts in it, else the game's own, Russian.
  rules::UseLanguage(rules::ChooseLanguage(forms::UserLanguages()));
  forms::Application->CreateForm(Form1);
  forms::Application->Run();
  return 0;
}
