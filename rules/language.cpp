/*
 * Keeps the program's language in one file-level variable. ChooseLanguage turns the preferred tags
 * into an index, UseLanguage stores it and sets the code page, and CurrentLanguage reads it back.
 */
#include "rules/language.h"

#include <algorithm>
#include <cctype>

#include "forms/core/ansi_string.h"

namespace rules {

namespace {

Language current = kRussian;

// "de" of "de-AT", "de_DE.UTF-8@euro", "DE".
std::string PrimarySubtag(std::string_view tag) {
  // Cuts at the first of -, _, . or @ and lowercases the rest, so "pt_BR" gives "pt".
  std::string primary(tag.substr(0, tag.find_first_of("-_.@")));
  std::transform(primary.begin(), primary.end(), primary.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return primary;
}

}  // namespace

Language ChooseLanguage(const std::vector<std::string>& preferred) {
  for (const std::string& tag : preferred) {
    const std::string primary = PrimarySubtag(tag);
    const auto found = std::find(kLanguages.begin(), kLanguages.end(), primary);
    if (found != kLanguages.end()) return static_cast<Language>(found - kLanguages.begin());
  }
  return kRussian;
}

void UseLanguage(Language language) {
  // An index past the table falls back to Russian, so InCurrentLanguage never reads out of range.
  current = language < kLanguages.size() ? language : kRussian;
  forms::SetAnsiCodePage(current == kRussian ? forms::CodePage::Cyrillic : forms::CodePage::Utf8);
}

Language CurrentLanguage() { return current; }

}  // namespace rules
