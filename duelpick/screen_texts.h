// The mouse edition's table of texts a language. Its board's "GAME" and "*" are the same in every language
// (board_layout.h); the choice words and the reveal's sentences both editions share are rules/words.h's.
#pragma once

#include <array>

#include "rules/language.h"

namespace duelpick {

// The edition's texts in one language, in UTF-8. The Russian row holds the game's own.
struct ScreenTexts {
  const char* language;
  const char* caption;  // the window's caption
  // The program as the desktop's menus and software centres list it (the desktop entry's Name, GenericName
  // and Comment; AppStream's name and summary). packaging/ keeps them in its files, where the English row
  // is the untranslated value; tests/languages/package_texts_test.cpp checks that they agree.
  const char* name;
  const char* generic_name;
  const char* summary;
};

extern const std::array<ScreenTexts, rules::kLanguages.size()> kScreenTexts;

}  // namespace duelpick
