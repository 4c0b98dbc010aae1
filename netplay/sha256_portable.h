// SHA-256 on the standard library alone: the browser build's, and compared with the platform's in tests.
#pragma once

#include <string_view>

#include "netplay/crypto.h"

namespace netplay {

Digest PortableSha256(std::string_view bytes);

}  // namespace netplay
