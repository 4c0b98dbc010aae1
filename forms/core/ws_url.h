// The address of a message link, ws://host[:port][/path], read into its parts: the host (an IPv6 address
// without its brackets), the port (80 when none is given) and the request target ("/" when none is given).
// Every platform's link reads its address with this one function.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace forms {

struct WsUrl {
  std::string host;
  std::string port;
  std::string target;
};

// Reads `url`; nullopt, with the reason in *reason, when it is no ws:// address (TLS, wss://, is a reverse
// proxy's: the links speak plain WebSocket to it or to the server).
inline std::optional<WsUrl> ParseWsUrl(std::string_view url, std::string* reason) {
  auto refuse = [&](const char* why) -> std::optional<WsUrl> {
    if (reason) *reason = std::string(why) + ": " + std::string(url);
    return std::nullopt;
  };
  constexpr std::string_view kScheme = "ws://";
  if (url.substr(0, kScheme.size()) != kScheme) return refuse("not a ws:// address");
  std::string_view rest = url.substr(kScheme.size());
  size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  WsUrl parsed;
  parsed.target = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  std::string_view port;
  if (!authority.empty() && authority[0] == '[') {
    size_t close = authority.find(']');
    if (close == std::string_view::npos) return refuse("an unclosed IPv6 address");
    parsed.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty() && after[0] != ':') return refuse("no port after the IPv6 address");
    port = after.empty() ? after : after.substr(1);
  } else {
    size_t colon = authority.find(':');
    parsed.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      port = authority.substr(colon + 1);
      if (port.empty()) return refuse("an empty port");
    }
  }
  if (parsed.host.empty()) return refuse("no host");
  if (parsed.host.find_first_of("@ \t\r\n") != std::string::npos) return refuse("a host with a character no host has");
  if (port.empty()) port = "80";
  if (port.size() > 5 || port.find_first_not_of("0123456789") != std::string_view::npos) return refuse("a bad port");
  unsigned number = static_cast<unsigned>(std::stoul(std::string(port)));
  if (number == 0 || number > 65535) return refuse("a bad port");
  parsed.port = std::string(port);
  return parsed;
}

}  // namespace forms
