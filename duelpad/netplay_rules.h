// The keyboard edition across two screens: which local input opens a game or chooses, and the keys and
// ticks that stand for what the referee decided (netgame/net_game.h runs them).
#pragma once

#include "netgame/net_game.h"

namespace duelpad {

// Local input: any choice key (of either side: it chooses for this screen's side) chooses; Enter, and a
// press in the title while no countdown runs, open; a pad's buttons come as the keys of the pad table;
// Escape passes to the game; every other key and press is dropped.
std::optional<netgame::Request> NetLocalInput(const forms::FormInput& input,
                                              const netplay::ClientSession& session);

// The referee's actions: a game opened is Enter; a countdown step is Timer1's tick (as many as bring the
// square to that phase); a reveal is the left player's choice key (Z, X or C) if any, the right player's
// (keypad 1, 2 or 3) if any, then the ticks that end the countdown.
void NetApply(const netplay::ClientSession::Action& action);

inline constexpr netgame::EditionRules kNetRules = {netplay::Edition::Duelpad, &NetLocalInput, &NetApply};

}  // namespace duelpad
