#include "expected_screens.h"

#include <functional>
#include <string>

#include "duelpad/form1.h"
#include "duelpick/form1.h"
#include "forms/headless/headless.h"

namespace e2e::wayland {
namespace {

forms::DecodedImage Screen(Program program, int dpi, const std::function<void()>& drive) {
  forms::headless::Session session(program == Program::kDuelpad ? "duelpad" : "duelpick", dpi);
  if (program == Program::kDuelpad) {
    duelpad::ResetProgramState();
    session.Start(duelpad::Form1);
  } else {
    duelpick::ResetProgramState();
    session.Start(duelpick::Form1);
  }
  drive();
  const forms::Frame& frame = forms::headless::Screen();
  forms::DecodedImage image{frame.Width(), frame.Height(), {}};
  for (int y = 0; y < frame.Height(); ++y) image.pixels.insert(image.pixels.end(), frame.Row(y), frame.Row(y) + frame.Width());
  return image;
}

}  // namespace

forms::DecodedImage FirstScreen(Program program, int dpi) {
  return Screen(program, dpi, [] {});
}

forms::DecodedImage DuelpadGameEnd(int dpi, forms::WORD left, forms::WORD right) {
  return Screen(Program::kDuelpad, dpi, [&] {
    forms::headless::PressKey(forms::VK_RETURN);
    forms::headless::PressKey(left);
    forms::headless::PressKey(right);
    forms::headless::Advance(6900);
  });
}

forms::DecodedImage DuelpickAfter(int dpi, const std::vector<Press>& presses) {
  const forms::Scale scale(dpi);
  return Screen(Program::kDuelpick, dpi, [&] {
    for (const Press& p : presses) {
      // The headless window takes device pixels: the first of the design pixel's.
      forms::headless::Click(static_cast<int>(scale.Edge(p.x)), static_cast<int>(scale.Edge(p.y)), forms::mbLeft,
                             p.double_click ? forms::TShiftState() << forms::ssDouble : forms::TShiftState());
    }
  });
}

}  // namespace e2e::wayland
