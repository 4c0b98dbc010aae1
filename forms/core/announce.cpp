/*
 * Hands a text in the program's code page to the platform's announcer as UTF-8.
 */
#include "forms/core/announce.h"

#include "forms/core/platform.h"

namespace forms {

void Announce(const AnsiString& text) { platform::Current().Announce(AnsiToUtf8(text)); }

}  // namespace forms
