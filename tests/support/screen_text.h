// Checking texts on a screen against the canvas's own drawing of them.
#pragma once

#include "forms/core/ansi_string.h"
#include "forms/core/colors.h"
#include "forms/core/frame.h"
#include "forms/core/scale.h"

namespace testing_support {

// The text cell a text has at (x, y) in a font size.
forms::Rect TextBox(int x, int y, int size, const forms::AnsiString& text);

// Draws `text` on `frame` as the canvas draws it at (x, y) in that size and colour on a `brush` background
// (glyphs reaching beyond the cell included); with a scale, at the device pixels of that scale.
void DrawText(forms::Frame& frame, int x, int y, int size, forms::TColor colour, forms::TColor brush,
              const forms::AnsiString& text, const forms::Scale& scale = forms::Scale());

// True when `screen` shows exactly `text`'s cell as the canvas draws it at (x, y) in that size and
// colour on a `brush` background; with a scale, the cell mapped to the device pixels of that scale.
bool ShowsText(const forms::Frame& screen, int x, int y, int size, forms::TColor colour, forms::TColor brush,
               const forms::AnsiString& text, const forms::Scale& scale = forms::Scale());

}  // namespace testing_support
