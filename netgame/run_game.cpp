// The desktop programs' main routine around a game: the command line decides between the game at one
// computer and a room across two screens.
#include <cstdio>

#include "forms/core/application.h"
#include "netgame/net_game.h"

namespace netgame {

int RunGame(std::string_view program, const std::vector<std::string_view>& args, const EditionRules& rules,
            const std::function<void()>& create_form, const std::function<forms::TForm*()>& form,
            const std::function<std::vector<forms::TTimer*>()>& timers) {
  const std::optional<Options> options = ParseCommandLine(args);
  if (!options) {
    std::fputs(Usage(program).c_str(), stderr);
    return 2;
  }
  create_form();
  std::unique_ptr<NetGame> game;
  if (options->mode != Options::Mode::Local && form() != nullptr) {
    game = std::make_unique<NetGame>(*options, rules, form(), timers(), [](const std::string& link) {
      std::fputs((link + "\n").c_str(), stdout);
      std::fflush(stdout);
    });
    game->Start();
  }
  forms::Application->Run();
  return 0;
}

}  // namespace netgame
