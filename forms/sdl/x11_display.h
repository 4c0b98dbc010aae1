// What the SDL backend takes from X11 itself, where SDL hands the program less than X11 gives:
// the rectangles of exposures, the legacy window title, window contents kept on resizing, the error
// box's dialog properties, and the end of the program when the display goes away.
//
// Everything here does nothing (or answers "nothing") when SDL runs on another video driver. The header
// keeps the X headers out of the rest of the backend.
#pragma once

#include <SDL.h>

#include <optional>
#include <string>

#include "forms/core/region.h"

namespace forms::sdl::x11 {

// Whether SDL's video runs on its X11 driver (after SDL_Init).
bool Active();

// Called once after SDL_Init: asks SDL for the raw X events (SDL_SYSWMEVENT), which carry the exposure
// rectangles, and puts in our handler for a lost connection. That handler ends the process at once with
// a message on standard error and exit code 1: Xlib's own handler calls exit(), whose clean-up would
// destroy the windows through the dead connection, and SDL's window destruction then waits for ever.
// It also lets pass the one X error SDL can cause by itself in normal running: BadWindow for the wake-up
// message it sends to a window that was destroyed meanwhile (Xlib's handler would end the program).
void Start(const std::string& program_name);

// One exposure of a window, as the X server reports it.
struct Exposure {
  Rect area;          // client pixels
  bool more = false;  // the server reports more rectangles of the same exposure right after it
};

// The X window of an SDL window; 0 on other drivers.
unsigned long XWindowOf(SDL_Window* window);

// The exposure that `event` (an SDL_SYSWMEVENT) reports for the X window `xwindow`, if it is one.
std::optional<Exposure> ExposureOf(const SDL_Event& event, unsigned long xwindow);

// Prepares a main window before it is shown: its WM_NAME holds the caption as COMPOUND_TEXT (SDL puts
// UTF-8 bytes there, which readers of WM_NAME take for Latin-1), and its contents stay where they are
// when it is resized (north-west bit gravity), so that only the strips a larger size uncovers are
// exposed, as Windows repaints only those.
void PrepareMainWindow(SDL_Window* window, const std::string& caption_utf8);

// Prepares the error box's window before it is shown: a dialog, modal, its WM_NAME set as above, and
// transient for `owner` when one is given.
void PrepareDialog(SDL_Window* box, const std::string& title_utf8, SDL_Window* owner);

}  // namespace forms::sdl::x11
