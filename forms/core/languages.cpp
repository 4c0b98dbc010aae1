/*
 * Answers which languages the user reads: from the platform's backend, or by the POSIX rules
 * applied to the given environment values.
 */
#include "forms/core/languages.h"

#include <string_view>

#include "forms/core/platform.h"

namespace forms {

std::vector<std::string> UserLanguages() { return platform::Current().UserLanguages(); }

std::vector<std::string> PosixMessageLanguages(const char* locale, const char* language_variable) {
  if (locale == nullptr) return {};
  const std::string_view name = locale;
  // A C locale means no translation, whatever LANGUAGE says.
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return {};
  if (language_variable == nullptr || *language_variable == '\0') return {std::string(name)};
  std::vector<std::string> languages;
  std::string_view list = language_variable;
  while (!list.empty()) {
    const size_t colon = list.find(':');
    // Empty entries are skipped: "de::fr" yields de and fr.
    if (const std::string_view entry = list.substr(0, colon); !entry.empty()) languages.emplace_back(entry);
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return languages;
}

std::string PosixMessagesLocale(const char* lc_all, const char* lc_messages, const char* lang) {
  for (const char* value : {lc_all, lc_messages, lang}) {
    // An empty variable counts as unset, so the next one is tried.
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

}  // namespace forms
