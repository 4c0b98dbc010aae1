// The status line (a window's caption, the page's status line) of a screen in a room, in each of the
// games' languages, as plain UTF-8 text: never markup.
#pragma once

#include <string>
#include <string_view>

#include "netplay/client_session.h"
#include "rules/language.h"

namespace netplay {

// `detail` is the session's detail of that status (a fault "<side>:<fault>", a reason code); `link` is the
// link to share, used while waiting for the other player.
std::string StatusText(rules::Language language, ClientSession::Status status, std::string_view detail,
                       std::string_view link);

}  // namespace netplay
