// The words both editions share, one row a language (rules/language.h), in UTF-8: the three choices as the
// windows show them and the sentences of a reveal read out to screen readers. The Russian row holds the
// games' own texts; every other row says the same as a native speaker would on such a game, the choices in
// capitals as the Russian ones are.
#pragma once

#include <array>

#include "rules/language.h"

namespace rules {

struct Words {
  const char* language;
  const char* rock;
  const char* scissors;
  const char* paper;
  // A reveal in words (rules/announcement.h): "<left_side><left>, <right_side_after><right>. <result>
  // <score_left><n>, <score_right><n>." and "<right_side><right>. ..." when only the right side shows.
  const char* left_side;
  const char* right_side;
  const char* right_side_after;
  const char* left_won;
  const char* right_won;
  const char* draw;
  const char* not_judged;
  const char* score_left;
  const char* score_right;
};

extern const std::array<Words, kLanguages.size()> kWords;

// The row of the language in use.
inline const Words& CurrentWords() { return InCurrentLanguage(kWords); }

}  // namespace rules
