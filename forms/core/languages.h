// The languages the user reads, for a program that speaks more than one: the platform's answer
// (platform::Backend::UserLanguages), and the rule POSIX systems answer by.
#pragma once

#include <string>
#include <vector>

namespace forms {

// The user's languages, most preferred first; empty where the user asked for none.
std::vector<std::string> UserLanguages();

// What gettext would translate into on a POSIX system: nothing when the messages locale is C (`locale`,
// as setlocale(LC_MESSAGES, "") names it from LC_ALL, LC_MESSAGES and LANG, is null, "C", "POSIX" or
// "C.<codeset>"; a locale that is not installed leaves it C); else LANGUAGE's colon-separated list when
// it is set and not empty, else that locale.
std::vector<std::string> PosixMessageLanguages(const char* locale, const char* language_variable);

// The locale setlocale(LC_MESSAGES, "") asks for: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty, else "C". (setlocale gives it only where that locale is installed.)
std::string PosixMessagesLocale(const char* lc_all, const char* lc_messages, const char* lang);

}  // namespace forms
