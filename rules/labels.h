// The words shown for the three choices, in the language in use. Each edition shows its own set.
#pragma once

#include "forms/core/ansi_string.h"

namespace rules {

struct ChoiceLabels {
  forms::AnsiString Rock;
  forms::AnsiString Scissors;
  forms::AnsiString Paper;
};

// "  КАМЕНЬ", "НОЖНИЦЫ", "  БУМАГА"
ChoiceLabels KeyboardLabels();
// "  КАМЕНЬ  ", "НОЖНИЦЫ", "  БУМАГА  "
ChoiceLabels MouseLabels();

}  // namespace rules
