// What the headless backend shows for the games after the same input the Wayland tests give the real
// programs. Apart from the X code of the shared harness: the layer's headers and the X headers share
// names.
#pragma once

#include <utility>
#include <vector>

#include "forms/bmp/decoded_image.h"
#include "forms/core/input.h"

namespace e2e::wayland {

enum class Program { kDuelpad, kDuelpick };

// The first frame on a screen of `dpi`. duelpick reads key.bmp from the current folder.
forms::DecodedImage FirstScreen(Program program, int dpi);
// The keyboard edition once a game opened with Enter, with `left` and `right` pressed, has ended.
forms::DecodedImage DuelpadGameEnd(int dpi, forms::WORD left, forms::WORD right);
// The edition after `keys`, pressed one after another, on a screen of `screen_width` × `screen_height`
// device pixels (which the window covers in full screen).
forms::DecodedImage AfterKeys(Program program, int dpi, int screen_width, int screen_height,
                              const std::vector<forms::WORD>& keys);
// The mouse edition after left presses at design points; a press marked true is the second of a double
// click.
struct Press {
  int x, y;
  bool double_click;
};
forms::DecodedImage DuelpickAfter(int dpi, const std::vector<Press>& presses);
// The mouse edition started on a screen of the first of `dpis` whose density then became each of the others
// in turn (the window at the design's size at each), then pressed as above.
forms::DecodedImage DuelpickAcross(const std::vector<int>& dpis, const std::vector<Press>& presses);

}  // namespace e2e::wayland
