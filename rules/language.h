// The language the games speak: the first of the player's languages (as the platform gives them, in order
// of preference) that the games have texts in, else Russian, the language the games were written in.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

// The languages with texts, by their ISO 639-1 codes. Russian, the source, is first; every table of texts
// has one row a language, in this order.
inline constexpr std::array<std::string_view, 9> kLanguages = {"ru", "en", "de", "fr", "es",
                                                               "it", "pt", "pl", "uk"};
using Language = size_t;  // an index into kLanguages
inline constexpr Language kRussian = 0;

// The first of `preferred` that has texts, matched by its primary subtag whatever its region, script or
// encoding ("de-AT", "pt_BR", "de_DE.UTF-8@euro", "EN"); Russian when none has.
Language ChooseLanguage(const std::vector<std::string>& preferred);

// Makes `language` the program's: Russian keeps the document's code page (1251) and so every text's bytes;
// any other language sets the program's code page to UTF-8, as its letters need. Called once, at the
// start, before any text is made.
void UseLanguage(Language language);
// The language in use; Russian until UseLanguage chooses another.
Language CurrentLanguage();

// The row of `table` for the language in use.
template <class Row, size_t N>
const Row& InCurrentLanguage(const std::array<Row, N>& table) {
  static_assert(N == kLanguages.size(), "a table of texts has one row a language");
  return table[CurrentLanguage()];
}

}  // namespace rules
