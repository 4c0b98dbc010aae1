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
};

extern const std::array<ScreenTexts, rules::kLanguages.size()> kScreenTexts;

}  // namespace duelpick
