#include "rules/labels.h"

#include <string>

#include "rules/words.h"

namespace rules {

// The spaces are part of the words: they are drawn like letters, in the brush-coloured text cell. Every
// language's words take the same spaces as the Russian ones.
ChoiceLabels KeyboardLabels() {
  const Words& words = CurrentWords();
  return {
      forms::Utf8ToAnsi(std::string("  ") + words.rock),   // rock, two spaces before: "  КАМЕНЬ"
      forms::Utf8ToAnsi(words.scissors),                   // scissors: "НОЖНИЦЫ"
      forms::Utf8ToAnsi(std::string("  ") + words.paper),  // paper, two spaces before: "  БУМАГА"
  };
}

ChoiceLabels MouseLabels() {
  const Words& words = CurrentWords();
  return {
      forms::Utf8ToAnsi(std::string("  ") + words.rock + "  "),   // rock, two spaces on each side
      forms::Utf8ToAnsi(words.scissors),                          // scissors
      forms::Utf8ToAnsi(std::string("  ") + words.paper + "  "),  // paper, two spaces on each side
  };
}

}  // namespace rules
