// The mouse edition's main routine. "key.bmp" is read from the current directory when the window is
// created. Without options it is the game for two at one mouse; `--create URL` and `--join LINK` play it
// across two screens (netgame/command_line.h); any other command line prints the usage and ends with exit
// code 2. Otherwise the exit code is 0.
#include <string_view>
#include <vector>

#include "duelpick/form1.h"
#include "duelpick/netplay_rules.h"
#include "rules/language.h"

int main(int argc, char** argv) {
  using duelpick::Form1;
  forms::Application->Initialize();
  // The user's language where the game has its texts in it, else the game's own, Russian.
  rules::UseLanguage(rules::ChooseLanguage(forms::UserLanguages()));
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return netgame::RunGame(
      forms::platform::Current().ProgramFileName(), args, duelpick::kNetRules,
      [] { forms::Application->CreateForm(Form1); }, []() -> forms::TForm* { return Form1; },
      [] { return std::vector<forms::TTimer*>{Form1->Timer1}; });
}
