// The page's programs' main routine around a game: a page has no command line, so the game runs as at one
// computer (the page, not the program, would start a room), and nothing of the session is linked into it.
#include "forms/core/application.h"
#include "netgame/net_game.h"

namespace netgame {

int RunGame(std::string_view /*program*/, const std::vector<std::string_view>& /*args*/,
            const EditionRules& /*rules*/, const std::function<void()>& create_form,
            const std::function<forms::TForm*()>& /*form*/,
            const std::function<std::vector<forms::TTimer*>()>& /*timers*/) {
  create_form();
  forms::Application->Run();
  return 0;
}

}  // namespace netgame
