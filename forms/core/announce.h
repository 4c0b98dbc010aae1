// Announcements for assistive technology: a sentence that says in words what the window has just shown,
// read out politely (after what is being read) where the platform can; elsewhere nothing happens.
#pragma once

#include "forms/core/ansi_string.h"

namespace forms {

void Announce(const AnsiString& text);

}  // namespace forms
