// Which language a program speaks: the POSIX locale in gettext's order, then the first of the user's
// languages the games have texts in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/core/ansi_string.h"
#include "forms/core/languages.h"
#include "rules/language.h"

namespace {

// The environment as a program finds it, and whether the locale it names is installed (setlocale gives
// "C" for one that is not).
struct Environment {
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
  const char* language;
  bool installed;
  const char* expected;  // the language spoken
};

std::string Spoken(const Environment& e) {
  const std::string locale = forms::PosixMessagesLocale(e.lc_all, e.lc_messages, e.lang);
  const std::vector<std::string> languages =
      forms::PosixMessageLanguages(e.installed ? locale.c_str() : nullptr, e.language);
  return std::string(rules::kLanguages[rules::ChooseLanguage(languages)]);
}

TEST(LanguageChoice, PosixLocaleInGettextsOrder) {
  const Environment cases[] = {
      // Nothing set, or the C locale: the games' own texts, LANGUAGE ignored as gettext ignores it.
      {nullptr, nullptr, nullptr, nullptr, true, "ru"},
      {nullptr, nullptr, "C", nullptr, true, "ru"},
      {nullptr, nullptr, "C.UTF-8", "de:en", true, "ru"},
      {nullptr, nullptr, "POSIX", "de", true, "ru"},
      {"C", nullptr, "de_DE.UTF-8", "de", true, "ru"},
      // LANG alone, and what overrides it: LC_MESSAGES, then LC_ALL.
      {nullptr, nullptr, "de_DE.UTF-8", nullptr, true, "de"},
      {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", nullptr, true, "fr"},
      {"pl_PL.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", nullptr, true, "pl"},
      {"", "", "de_DE.UTF-8", nullptr, true, "de"},
      // A locale that is not installed leaves C.
      {nullptr, nullptr, "de_DE.UTF-8", "de", false, "ru"},
      // LANGUAGE, where the locale is not C: its first language with texts.
      {nullptr, nullptr, "en_US.UTF-8", "uk:de", true, "uk"},
      {nullptr, nullptr, "en_US.UTF-8", "eo:pt_BR:en", true, "pt"},
      {nullptr, nullptr, "en_US.UTF-8", "", true, "en"},
      {nullptr, nullptr, "en_US.UTF-8", "::", true, "ru"},
      // Russian, and languages without texts: the games' own.
      {nullptr, nullptr, "ru_RU.UTF-8", nullptr, true, "ru"},
      {nullptr, nullptr, "ja_JP.UTF-8", nullptr, true, "ru"},
      {nullptr, nullptr, "es_MX.UTF-8@euro", nullptr, true, "es"},
      {nullptr, nullptr, "it_IT", nullptr, true, "it"},
  };
  for (const Environment& e : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + (e.lc_all ? e.lc_all : "-") + " LC_MESSAGES=" +
                 (e.lc_messages ? e.lc_messages : "-") + " LANG=" + (e.lang ? e.lang : "-") +
                 " LANGUAGE=" + (e.language ? e.language : "-") + (e.installed ? "" : " (not installed)"));
    EXPECT_EQ(Spoken(e), e.expected);
  }
}

// The tags browsers and Windows give: any region, script or case.
TEST(LanguageChoice, FirstPreferredWithTextsWhateverItsRegionOrCase) {
  const struct {
    std::vector<std::string> preferred;
    const char* expected;
  } cases[] = {
      {{}, "ru"},
      {{"de-AT", "en"}, "de"},
      {{"zh-Hans-CN", "EN-gb"}, "en"},
      {{"sr-Latn", "nb", "uk-UA"}, "uk"},
      {{"ru-RU", "en-US"}, "ru"},
      {{"x"}, "ru"},
  };
  for (const auto& c : cases) EXPECT_EQ(rules::kLanguages[rules::ChooseLanguage(c.preferred)], c.expected);
}

// Russian keeps the code page of the games' texts, so their bytes are as they always were; every other
// language takes UTF-8.
TEST(LanguageChoice, RussianKeepsCodePage1251AndOthersTakeUtf8) {
  for (rules::Language language = 0; language < rules::kLanguages.size(); ++language) {
    rules::UseLanguage(language);
    EXPECT_EQ(forms::AnsiCodePage(), language == rules::kRussian ? forms::CodePage::Cyrillic : forms::CodePage::Utf8)
        << rules::kLanguages[language];
  }
  rules::UseLanguage(rules::kRussian);
  EXPECT_EQ(forms::Utf8ToAnsi("НЕ"), "\xCD\xC5");
}

}  // namespace
