// The mouse edition's main routine. It reads no command line; "key.bmp" is read from the current
// directory when the window is created; the exit code is 0.
#include "duelpick/form1.h"

int main() {
  using duelpick::Form1;
  forms::Application->Initialize();
  forms::Application->CreateForm(Form1);
  forms::Application->Run();
  return 0;
}
