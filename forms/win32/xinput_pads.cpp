/*
 * Polls XInput's four slots on a schedule driven by device changes, and turns what it reads into
 * PadSides updates and PadButton events. LoadGetState finds XInputGetState in the first XInput
 * library that has it. DevicesChanged arms a read now plus kPadRechecks more, MsToNextRead tells
 * the caller's wait how long it may sleep, and ReadIfDue does a due read and sets the next one.
 * connected_ and buttons_ keep each slot's last state between reads, so a held button is reported
 * only on the read where it first appears.
 */
#include "forms/win32/xinput_pads.h"

#include <optional>

namespace forms::win32 {
namespace {

struct ButtonBit {
  WORD bit;
  PadButton button;
};

// Only these nine bits are turned into events; any other bit in wButtons is ignored. The face
// buttons are named by position: X West, A South, B East, Y North.
constexpr ButtonBit kButtons[] = {
    {XINPUT_GAMEPAD_START, PadButton::Start},         {XINPUT_GAMEPAD_X, PadButton::West},
    {XINPUT_GAMEPAD_A, PadButton::South},             {XINPUT_GAMEPAD_B, PadButton::East},
    {XINPUT_GAMEPAD_Y, PadButton::North},             {XINPUT_GAMEPAD_DPAD_LEFT, PadButton::DpadLeft},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadButton::DpadDown},  {XINPUT_GAMEPAD_DPAD_RIGHT, PadButton::DpadRight},
    {XINPUT_GAMEPAD_DPAD_UP, PadButton::DpadUp},
};

}  // namespace

XInputGetStateFunction XInputPads::LoadGetState() {
  // The names are tried in this order and the first library exporting XInputGetState is kept
  // loaded, since the returned pointer points into it.
  for (const wchar_t* name : {L"xinput1_4.dll", L"xinput9_1_0.dll"}) {
    if (HMODULE library = LoadLibraryW(name)) {
      // A function pointer from GetProcAddress is cast to its real type through a generic one.
      if (auto get_state = reinterpret_cast<XInputGetStateFunction>(
              reinterpret_cast<void (*)()>(GetProcAddress(library, "XInputGetState")))) {
        return get_state;
      }
      // A library without the function is released before the next name is tried.
      FreeLibrary(library);
    }
  }
  return nullptr;
}

void XInputPads::DevicesChanged(uint64_t now_ms) {
  if (get_state_ == nullptr) return;
  reads_left_ = 1 + kPadRechecks;  // at once, then the rechecks
  next_read_ms_ = now_ms;
  scheduled_ = true;
}

int64_t XInputPads::MsToNextRead(uint64_t now_ms) const {
  if (!scheduled_) return -1;
  // An overdue read gives 0, never a negative wait: with next_read_ms_ 1000 and now 1020 the
  // result is 0.
  return next_read_ms_ > now_ms ? static_cast<int64_t>(next_read_ms_ - now_ms) : 0;
}

void XInputPads::ReadIfDue(uint64_t now_ms, std::deque<platform::Event>& events) {
  if (!scheduled_ || now_ms < next_read_ms_) return;
  bool any = false;
  for (DWORD slot = 0; slot < kSlots; ++slot) {
    XINPUT_STATE state{};
    const bool connected = get_state_(slot, &state) == ERROR_SUCCESS;
    // A change of connection clears the slot's remembered buttons, so buttons already held when a
    // pad connects count as newly pressed on this read.
    if (connected != connected_[slot]) {
      connected_[slot] = connected;
      buttons_[slot] = 0;
      if (connected) {
        sides_.Connect(slot);
      } else {
        sides_.Disconnect(slot);
      }
    }
    if (!connected) continue;
    any = true;
    // Only bits set now and not at the last read count: wButtons 0x1010 after 0x0010 gives pressed
    // 0x1000.
    const WORD pressed = state.Gamepad.wButtons & ~buttons_[slot];
    buttons_[slot] = state.Gamepad.wButtons;
    const std::optional<PadSide> side = sides_.SideOf(slot);
    // A connected pad that PadSides gives no side still has its buttons tracked, but it queues no
    // events.
    if (!side) continue;
    for (const ButtonBit& b : kButtons) {
      if ((pressed & b.bit) == 0) continue;
      platform::Event event;
      event.kind = platform::Event::Kind::PadButton;
      event.pad = slot;
      event.side = *side;
      event.pad_button = b.button;
      events.push_back(event);
    }
  }
  // Read on while a pad is connected, or while the rechecks after a change last; then not until the
  // next change.
  if (reads_left_ > 0) --reads_left_;
  // With no pad, DevicesChanged's 9 reads run at now, then every kPadRecheckMs, and the 9th read
  // brings reads_left_ to 0 and stops the schedule; a connected pad keeps it going every
  // kPadPollMs.
  scheduled_ = any || reads_left_ > 0;
  next_read_ms_ = now_ms + static_cast<uint64_t>(any ? kPadPollMs : kPadRecheckMs);
}

}  // namespace forms::win32
