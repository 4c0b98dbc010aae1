// The compositor's outputs and their scales, followed while the program runs.
//
// SDL 2.26 reads an output's scale once, when the output appears: a later change of it reaches neither
// SDL's displays nor its windows, and no SDL event reports it. The backend therefore binds the outputs
// itself on SDL's connection. Their events are dispatched by SDL's own event wait, and a change of scale
// is reported as an SDL event of its own (ScaleChangeEvent), which wakes that wait.
#pragma once

#include <SDL.h>

struct wl_display;

namespace forms::sdl::wayland {

// Starts following the outputs of `display` (SDL's connection); later calls do nothing. The outputs'
// first state is read before it returns.
void WatchOutputs(wl_display* display);

// The SDL event type pushed when an output's scale changed or an output came or went; 0 before
// WatchOutputs.
Uint32 ScaleChangeEvent();

// The scale the compositor reports for SDL's display `index` (a whole number: a compositor without the
// fractional-scale protocol reports the next whole one), or 0 when it is not known. SDL numbers its
// displays in the order the compositor announces its outputs, the order in which they are bound here.
int OutputScale(int index);

}  // namespace forms::sdl::wayland
