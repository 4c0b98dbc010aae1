/*
 * Turns the games' arguments into Options and splits a shared address into the site's address and
 * the server's WebSocket address. ParseCommandLine checks the form of the arguments, takes a
 * joined link's room from netplay::RoomFromLink, then lets SiteAndLinkOf derive both addresses
 * from that same argument. Usage gives the text for a command line it refuses.
 */
#include "netgame/command_line.h"

#include "netplay/client_session.h"

namespace netgame {

bool SiteAndLinkOf(std::string_view address, std::string* site_url, std::string* link_url) {
  // The fragment is cut first, so a '?' inside it is not taken for a query; the query is cut next.
  address = address.substr(0, address.find('#'));
  address = address.substr(0, address.find('?'));
  struct Scheme {
    std::string_view given, site, link;
  };
  // Prefixes match exactly and case-sensitively; a page's http(s) address and the server's ws(s)
  // address give the same pair of results.
  static constexpr Scheme kSchemes[] = {
      {"http://", "http://", "ws://"},
      {"https://", "https://", "wss://"},
      {"ws://", "http://", "ws://"},
      {"wss://", "https://", "wss://"},
  };
  for (const Scheme& scheme : kSchemes) {
    if (!address.starts_with(scheme.given)) continue;
    std::string_view rest = address.substr(scheme.given.size());
    const size_t slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    if (host.empty()) return false;
    std::string_view folder = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    // The page (…/duelpad.html) or the WebSocket's own path (…/ws) is left off; the folder stays.
    const size_t last = folder.rfind('/');
    if (last != std::string_view::npos) {
      const std::string_view leaf = folder.substr(last + 1);
      if (leaf.ends_with(".html") || leaf == "ws" || leaf.empty()) folder = folder.substr(0, last);
    }
    *site_url = std::string(scheme.site) + std::string(host) + std::string(folder);
    *link_url = std::string(scheme.link) + std::string(host) + std::string(folder) + "/ws";
    return true;
  }
  return false;
}

std::optional<Options> ParseCommandLine(const std::vector<std::string_view>& args) {
  Options options;
  // No arguments is the local game, with both addresses and the room left empty.
  if (args.empty()) return options;
  if (args.size() != 2) return std::nullopt;
  if (args[0] == "--create") {
    options.mode = Options::Mode::Create;
  } else if (args[0] == "--join") {
    options.mode = Options::Mode::Join;
    // A join whose link gives an empty room makes the whole command line invalid.
    options.room = netplay::RoomFromLink(args[1]);
    if (options.room.empty()) return std::nullopt;
  } else {
    return std::nullopt;
  }
  // For either mode the addresses come from the same argument; for --join the fragment holding the
  // room is cut off here.
  if (!SiteAndLinkOf(args[1], &options.site_url, &options.link_url)) return std::nullopt;
  return options;
}

std::string Usage(std::string_view program) {
  const std::string name(program);
  return "usage: " + name + "                  play at this computer\n" + "       " + name +
         " --create URL     create a room on the server at URL (http://HOST:PORT)\n" + "       " + name +
         " --join LINK      join the room of a shared link (http://HOST:PORT/...#room=CODE)\n";
}

}  // namespace netgame
