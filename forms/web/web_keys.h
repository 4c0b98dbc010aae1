// Turning browser key events into the virtual-key codes handlers receive.
#pragma once

#include <optional>
#include <string_view>

#include "forms/core/input.h"

namespace forms::web {

// The virtual-key code of a key going down, from the event's `code` (the key's place on the keyboard)
// and `key` (what the layout and Num Lock make of it); nothing for keys without a code.
std::optional<WORD> VirtualKey(std::string_view code, std::string_view key);

}  // namespace forms::web
