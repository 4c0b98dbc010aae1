// The words shown for the three choices. Each edition shows its own set.
#pragma once

#include "forms/core/ansi_string.h"

namespace rules {

struct ChoiceLabels {
  forms::AnsiString Rock;
  forms::AnsiString Scissors;
  forms::AnsiString Paper;
};

// "  КАМЕНЬ", "НОЖНИЦЫ", "  БУМАГА"
const ChoiceLabels& KeyboardLabels();
// "  КАМЕНЬ  ", "НОЖНИЦЫ", "  БУМАГА  "
const ChoiceLabels& MouseLabels();

}  // namespace rules
