// The games' command line: nothing (the game for two at one computer, as ever), `--create URL` (a new
// room on the server at URL, e.g. http://127.0.0.1:8080) or `--join LINK` (the link the other player
// shares, e.g. http://127.0.0.1:8080/duelpad.html#room=...). These are the only options the games read.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace netgame {

struct Options {
  enum class Mode { Local, Create, Join };
  Mode mode = Mode::Local;
  std::string link_url;  // Create, Join: the server's WebSocket address (ws:// or wss://, path /ws)
  std::string site_url;  // Create, Join: the site's address the shared link starts with (no trailing /)
  std::string room;      // Join: the room's code from the link's fragment
};

// The options of `args` (the arguments after the program's name); nullopt when they are not one of the
// three forms above, or an address is not an http(s):// or ws(s):// one, or a joined link has no room.
std::optional<Options> ParseCommandLine(const std::vector<std::string_view>& args);

// What the program prints on standard error for a command line it does not take.
std::string Usage(std::string_view program);

// A shared address's site (scheme, host, port and the folder the page is in, fragment and page left
// off) and the server's WebSocket address beside it: http → ws, https → wss, "<folder>/ws". False when it
// is not such an address.
bool SiteAndLinkOf(std::string_view address, std::string* site_url, std::string* link_url);

}  // namespace netgame
