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

// Held around SDL_Init. SDL's X11 driver opens Xlib's input method, which reads the locale's whole compose
// table as it opens (for a UTF-8 locale some 6,000 sequences, one character at a time: most of the time
// SDL takes to start). Compose sequences only make text, and the programs take key codes alone: SDL passes
// on every key press and release the input method keeps for a sequence (its build has IBus support), and
// a key's code comes from the keyboard map, not from the input method. So while SDL starts, Xlib is given
// an empty compose table (XCOMPOSEFILE naming an empty file); the variable is put back as it was at the
// end, so that nothing the program starts inherits it. Only where SDL will take the X11 driver (DISPLAY
// set, SDL_VIDEODRIVER naming x11 first or nothing): SDL's Wayland driver reads the same variable, and
// there a compose table keeps dead keys from being reported as keys.
class EmptyComposeTable {
 public:
  EmptyComposeTable();
  ~EmptyComposeTable();
  EmptyComposeTable(const EmptyComposeTable&) = delete;
  EmptyComposeTable& operator=(const EmptyComposeTable&) = delete;

  // Whether the variable was set (and is put back at the end).
  bool Applied() const { return applied_; }

 private:
  bool applied_ = false;
  bool had_old_ = false;
  std::string old_;
};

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

// A new caption for a main window: WM_NAME as COMPOUND_TEXT again, after SDL's own title (_NET_WM_NAME).
void SetCaption(SDL_Window* window, const std::string& caption_utf8);

// Prepares the error box's window before it is shown: a dialog, modal, its WM_NAME set as above, and
// transient for `owner` when one is given.
void PrepareDialog(SDL_Window* box, const std::string& title_utf8, SDL_Window* owner);

}  // namespace forms::sdl::x11
