/*
 * Produces the headless backend's final screen as a DecodedImage for each scripted input the
 * header lists. Every public function goes through Screen, which opens a Session under the
 * program's name and the given dpi, resets that program's state, starts its form, runs the drive
 * callback and then copies the frame. The mouse functions turn design coordinates into device
 * pixels through Scale before clicking.
 */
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
  // Rows are appended top to bottom, so the image is row-major with Width() pixels per row.
  for (int y = 0; y < frame.Height(); ++y) image.pixels.insert(image.pixels.end(), frame.Row(y), frame.Row(y) + frame.Width());
  return image;
}

void PressAll(int dpi, const std::vector<Press>& presses) {
  const forms::Scale scale(dpi);
  for (const Press& p : presses) {
    // The headless window takes device pixels: the first of the design pixel's.
    forms::headless::Click(static_cast<int>(scale.Edge(p.x)), static_cast<int>(scale.Edge(p.y)), forms::mbLeft,
                           p.double_click ? forms::TShiftState() << forms::ssDouble : forms::TShiftState());
  }
}

}  // namespace

forms::DecodedImage FirstScreen(Program program, int dpi) {
  // An empty drive, so the image is the screen as it stands right after Start.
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

forms::DecodedImage AfterKeys(Program program, int dpi, int screen_width, int screen_height,
                              const std::vector<forms::WORD>& keys) {
  return Screen(program, dpi, [&] {
    // The screen size changes after Start and before the first key.
    forms::headless::SetScreenSize(screen_width, screen_height);
    for (const forms::WORD key : keys) forms::headless::PressKey(key);
  });
}

forms::DecodedImage DuelpickAfter(int dpi, const std::vector<Press>& presses) {
  return Screen(Program::kDuelpick, dpi, [&] { PressAll(dpi, presses); });
}

forms::DecodedImage DuelpickAcross(const std::vector<int>& dpis, const std::vector<Press>& presses) {
  return Screen(Program::kDuelpick, dpis.front(), [&] {
    // The loop starts at index 1 because the session already opened at dpis.front(). Each change
    // resizes the window to the design client size at the new dpi, and Pump handles it before the
    // next one.
    for (size_t i = 1; i < dpis.size(); ++i) {
      const forms::Scale scale(dpis[i]);
      constexpr int kClientWidth = 601, kClientHeight = 437;  // the mouse edition's design
      forms::headless::QueueDpiChange(dpis[i], static_cast<int>(scale.Edge(kClientWidth)),
                                      static_cast<int>(scale.Edge(kClientHeight)));
      forms::headless::Pump();
    }
    // Presses are scaled with the last dpi, the density in effect once every change has been
    // pumped.
    PressAll(dpis.back(), presses);
  });
}

}  // namespace e2e::wayland
