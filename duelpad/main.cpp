// The keyboard edition's main routine. It reads no command line; the exit code is 0.
#include "duelpad/form1.h"

int main() {
  using duelpad::Form1;
  forms::Application->Initialize();
  forms::Application->CreateForm(Form1);
  forms::Application->Run();
  return 0;
}
