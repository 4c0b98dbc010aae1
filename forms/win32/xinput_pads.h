// Game controllers through XInput, loaded at run time (xinput1_4.dll, else xinput9_1_0.dll), so that the
// programs start where neither is. XInput has no events: its four slots are read with XInputGetState.
// They are read every kPadPollMs only while a pad is connected; while none is, only after the system
// reports a change of its devices (WM_DEVICECHANGE, which every top-level window receives), at once and
// then a few times more while the new device is set up. Idle, nothing is read and nothing wakes. Reading
// an empty slot is the costly case (XInput looks for the device again), which this keeps to those moments.
// XInput's slot number is the pad's player light, fixed by the system: the side is the layer's own.
#pragma once

#include <cstdint>
#include <deque>

#include "forms/core/pads.h"
#include "forms/core/platform.h"
#include "forms/win32/windows_api.h"

#include <xinput.h>

namespace forms::win32 {

using XInputGetStateFunction = DWORD(WINAPI*)(DWORD user_index, XINPUT_STATE* state);

inline constexpr int64_t kPadPollMs = 16;
inline constexpr int kPadRechecks = 8;
inline constexpr int64_t kPadRecheckMs = 250;

class XInputPads {
 public:
  // XInputGetState from the system's XInput, or null when none loads.
  static XInputGetStateFunction LoadGetState();

  // Reads the slots with `get_state` (the system's, or a test's); null: no pads at all.
  explicit XInputPads(XInputGetStateFunction get_state) : get_state_(get_state) {}

  // The devices changed (or the program just started): the slots are read now and a few times after.
  void DevicesChanged(uint64_t now_ms);
  // Milliseconds until the slots are to be read again, 0 when due, -1 when not until a device changes.
  int64_t MsToNextRead(uint64_t now_ms) const;
  // Reads the slots when due: pads come and go (sides given by PadSides), and the buttons newly pressed
  // on a pad with a side are queued as PadButton events.
  void ReadIfDue(uint64_t now_ms, std::deque<platform::Event>& events);

 private:
  static constexpr DWORD kSlots = 4;
  XInputGetStateFunction get_state_;
  bool connected_[kSlots] = {};
  WORD buttons_[kSlots] = {};
  PadSides sides_;
  int reads_left_ = 0;  // the reads still to come after a device change
  uint64_t next_read_ms_ = 0;
  bool scheduled_ = false;  // a read is due at next_read_ms_
};

}  // namespace forms::win32
