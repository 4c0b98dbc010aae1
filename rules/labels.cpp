#include "rules/labels.h"

namespace rules {

// The spaces are part of the words: they are drawn like letters, in the brush-coloured text cell.
const ChoiceLabels& KeyboardLabels() {
  static const ChoiceLabels labels{
      forms::Utf8ToAnsi("  КАМЕНЬ"),  // rock, two spaces before
      forms::Utf8ToAnsi("НОЖНИЦЫ"),   // scissors
      forms::Utf8ToAnsi("  БУМАГА"),  // paper, two spaces before
  };
  return labels;
}

const ChoiceLabels& MouseLabels() {
  static const ChoiceLabels labels{
      forms::Utf8ToAnsi("  КАМЕНЬ  "),  // rock, two spaces on each side
      forms::Utf8ToAnsi("НОЖНИЦЫ"),     // scissors
      forms::Utf8ToAnsi("  БУМАГА  "),  // paper, two spaces on each side
  };
  return labels;
}

}  // namespace rules
