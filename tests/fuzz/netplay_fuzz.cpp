// The referee under arbitrary input: the bytes are cut into frames at each newline; each frame's first
// byte picks the connection (one of four) and how far the clock moves, the rest is the frame. Every frame
// is parsed on its own too, and a parsed one must serialize to a frame that parses to the same message.
// The referee must neither crash nor send a frame it would not accept itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "netplay/lobby.h"
#include "netplay/protocol.h"

namespace {

void CheckSent(const netplay::Lobby::Effects& effects) {
  for (const auto& out : effects.send) {
    if (!netplay::ParseMessage(out.text, nullptr)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  netplay::Lobby lobby;
  uint64_t now = 1;
  while (!input.empty()) {
    size_t end = input.find('\n');
    std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    if (line.empty()) continue;
    uint8_t control = static_cast<uint8_t>(line[0]);
    std::string_view frame = line.substr(1);
    netplay::Lobby::ConnectionId connection = control & 3;
    now += static_cast<uint64_t>(control >> 2) * 250;  // up to about 16 s a frame

    if (auto message = netplay::ParseMessage(frame, nullptr)) {
      std::string again = netplay::Serialize(*message);
      auto back = netplay::ParseMessage(again, nullptr);
      if (again.size() <= netplay::kMaxMessageBytes && (!back || netplay::Serialize(*back) != again)) std::abort();
    }
    CheckSent(lobby.Advance(now));
    if (frame == "drop") {
      CheckSent(lobby.Disconnected(connection, now));
    } else {
      auto effects = lobby.Received(connection, connection & 1 ? "192.0.2.1" : "192.0.2.2", frame, now);
      CheckSent(effects);
      for (const auto& close : effects.close) CheckSent(lobby.Disconnected(close.who, now));
    }
    if (auto next = lobby.NextDeadline(); next && *next < now) {
      CheckSent(lobby.Advance(now));
      if (auto after = lobby.NextDeadline(); after && *after <= now) std::abort();
    }
  }
  return 0;
}
