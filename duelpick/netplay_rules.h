// The mouse edition across two screens: which local input opens a game or picks, and the presses that
// stand for what the referee decided (netgame/net_game.h runs them).
#pragma once

#include "netgame/net_game.h"

namespace duelpick {

// Local input: a press on an object picks it for this screen's side when the session lets this side
// choose; a press in this side's start box opens a game; a pad's Start opens, its choice buttons pick as
// the presses of the pad table's rows; Escape and the other keys pass to the game; every other press
// and button is dropped.
std::optional<netgame::Request> NetLocalInput(const forms::FormInput& input,
                                              const netplay::ClientSession& session);

// The referee's actions: a game opened is a press in the starter's start box; a reveal with both choices
// is the starter's pick press, then the other's, in the middle of each object; a reveal with a fault
// gives nothing, and the game stays open.
void NetApply(const netplay::ClientSession::Action& action);

inline constexpr netgame::EditionRules kNetRules = {netplay::Edition::Duelpick, &NetLocalInput, &NetApply};

}  // namespace duelpick
