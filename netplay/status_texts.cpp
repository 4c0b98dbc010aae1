#include "netplay/status_texts.h"

namespace netplay {

std::string StatusText(rules::Language, ClientSession::Status, std::string_view, std::string_view) { return {}; }

}  // namespace netplay
