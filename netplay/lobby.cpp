#include "netplay/lobby.h"

namespace netplay {

struct Lobby::State {
  Limits limits;
};

Lobby::Lobby() : Lobby(Limits{}) {}
Lobby::Lobby(Limits limits) : state_(std::make_unique<State>(State{limits})) {}
Lobby::~Lobby() = default;
Lobby::Effects Lobby::Received(ConnectionId, std::string_view, std::string_view, uint64_t) { return {}; }
Lobby::Effects Lobby::ReceivedBinary(ConnectionId, uint64_t) { return {}; }
Lobby::Effects Lobby::Disconnected(ConnectionId, uint64_t) { return {}; }
Lobby::Effects Lobby::Advance(uint64_t) { return {}; }
std::optional<uint64_t> Lobby::NextDeadline() const { return std::nullopt; }
size_t Lobby::Rooms() const { return 0; }
size_t Lobby::Players() const { return 0; }

}  // namespace netplay
