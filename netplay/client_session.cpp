#include "netplay/client_session.h"

namespace netplay {

ClientSession::ClientSession(Edition edition) : edition_(edition) {}
ClientSession::ClientSession(Edition edition, std::string_view room)
    : edition_(edition), side_(Side::Right), room_(room) {}
std::string ClientSession::CreateFrame(Edition) { return {}; }
std::string ClientSession::JoinFrame(std::string_view) { return {}; }
ClientSession::Effects ClientSession::Connected() { return {}; }
ClientSession::Effects ClientSession::Received(std::string_view) { return {}; }
ClientSession::Effects ClientSession::Disconnected(uint64_t, std::string_view) { return {}; }
ClientSession::Effects ClientSession::Advance(uint64_t) { return {}; }
std::optional<uint64_t> ClientSession::NextDeadline() const { return std::nullopt; }
ClientSession::Effects ClientSession::Open() { return {}; }
ClientSession::Effects ClientSession::Choose(Gesture) { return {}; }
bool ClientSession::MayChoose() const { return false; }
ClientSession::Effects ClientSession::SetStatus(Effects effects, Status, std::string) { return effects; }
ClientSession::Effects ClientSession::HandleResult(const Message&) { return {}; }
std::string ShareLink(std::string_view, Edition, std::string_view) { return {}; }
std::string RoomFromLink(std::string_view) { return {}; }

}  // namespace netplay
