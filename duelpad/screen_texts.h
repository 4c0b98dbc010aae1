// The keyboard edition's own texts: the fixed lines of its window, and its table of texts a language.
#pragma once

#include <array>

#include "forms/core/ansi_string.h"
#include "rules/language.h"

namespace duelpad {

// The edition's texts in one language, in UTF-8. The Russian row holds the games' own; the choice words and
// the reveal's sentences both editions share are rules/words.h's.
struct ScreenTexts {
  const char* language;
  const char* caption;    // the window's caption
  const char* not_moved;  // the mark of a player who pressed no choice key
  // The program as the desktop's menus and software centres list it (the desktop entry's Name, GenericName
  // and Comment; AppStream's name and summary). packaging/ keeps them in its files, where the English row
  // is the untranslated value; tests/languages/package_texts_test.cpp checks that they agree.
  const char* name;
  const char* generic_name;
  const char* summary;
};

extern const std::array<ScreenTexts, rules::kLanguages.size()> kScreenTexts;

// " Enter - GAME ": 14 characters, in English in every language.
const forms::AnsiString& TitleText();
// The key legend, 63 characters: Z X C under the left player's side, 1 2 3 under the right's.
const forms::AnsiString& KeyLegendText();
// "НЕ СХОДИЛ", shown for a player who pressed no choice key, in the language in use.
forms::AnsiString NotMovedMark();

}  // namespace duelpad
