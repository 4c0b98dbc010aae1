// Notice of new input devices without polling. SDL 2.26 notices a controller connected while no joystick is
// open only when its events are pumped, and its wait sleeps until the display has something to say: a
// thread of this watch blocks on inotify of the device folder (/dev/input) and wakes the loop when a device
// node appears or changes, then a few times more while the system's device manager finishes setting the
// device up (its permissions, its announcement to SDL), then blocks again. Idle, it costs nothing.
#pragma once

#include <functional>

namespace forms::sdl {

// After a change the loop is woken once at once, then kDeviceRechecks times kDeviceRecheckMs apart.
inline constexpr int kDeviceRechecks = 8;
inline constexpr int kDeviceRecheckMs = 250;

// Watches `folder` on a thread of its own for the rest of the process; `wake` is called on that thread. False,
// and nothing watched, when the folder cannot be watched (there is none: a machine without input devices).
bool WatchDevices(const char* folder, std::function<void()> wake);

}  // namespace forms::sdl
