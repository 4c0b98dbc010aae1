// Game controllers through XInput, the system's reader replaced by the test's: four slots whose pads are
// connected, pressed and removed by the test. Sides, presses, and when the slots are read.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "forms/win32/win32_backend.h"
#include "forms/win32/xinput_pads.h"

namespace {

using namespace forms;
using win32::XInputPads;

struct Slot {
  bool connected = false;
  WORD buttons = 0;
};
Slot g_slots[4];
int g_reads = 0;

DWORD WINAPI TestGetState(DWORD slot, XINPUT_STATE* state) {
  ++g_reads;
  if (slot >= 4 || !g_slots[slot].connected) return ERROR_DEVICE_NOT_CONNECTED;
  *state = XINPUT_STATE{};
  state->Gamepad.wButtons = g_slots[slot].buttons;
  return ERROR_SUCCESS;
}

class XInputPadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (Slot& slot : g_slots) slot = Slot{};
    g_reads = 0;
  }
  // The events of one read at `now`.
  std::vector<platform::Event> Read(XInputPads& pads, uint64_t now) {
    std::deque<platform::Event> events;
    pads.ReadIfDue(now, events);
    return {events.begin(), events.end()};
  }
};

struct Press {
  int slot;
  PadSide side;
  PadButton button;
};

void ExpectPresses(const std::vector<platform::Event>& events, const std::vector<Press>& expected, const char* what) {
  ASSERT_EQ(events.size(), expected.size()) << what;
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, platform::Event::Kind::PadButton) << what;
    EXPECT_EQ(events[i].pad, expected[i].slot) << what;
    EXPECT_EQ(events[i].side, expected[i].side) << what;
    EXPECT_EQ(events[i].pad_button, expected[i].button) << what;
  }
}

TEST_F(XInputPadsTest, SidesInOrderOfConnectionPressesOnceAThirdPadIgnoredAFreedSideTaken) {
  XInputPads pads(&TestGetState);
  pads.DevicesChanged(0);
  g_slots[1].connected = true;
  ExpectPresses(Read(pads, 0), {}, "the first pad connected");
  g_slots[0].connected = true;
  g_slots[2].connected = true;
  ExpectPresses(Read(pads, 16), {}, "two more");
  // Slot 1 came first: left; slot 0 right; slot 2 none.
  g_slots[1].buttons = XINPUT_GAMEPAD_START | XINPUT_GAMEPAD_X;
  g_slots[0].buttons = XINPUT_GAMEPAD_DPAD_RIGHT | XINPUT_GAMEPAD_BACK;
  g_slots[2].buttons = XINPUT_GAMEPAD_START;
  ExpectPresses(Read(pads, 32),
                {{0, PadSide::Right, PadButton::DpadRight}, {1, PadSide::Left, PadButton::Start},
                 {1, PadSide::Left, PadButton::West}},
                "the presses of the pads with a side, the buttons the games use");
  ExpectPresses(Read(pads, 48), {}, "buttons held are no new presses");
  g_slots[1].buttons = XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_A;
  ExpectPresses(Read(pads, 64), {{1, PadSide::Left, PadButton::South}}, "a second button while one is held");

  // The left pad leaves: the pad without a side does not take it; the next one connected does.
  g_slots[1] = Slot{};
  ExpectPresses(Read(pads, 80), {}, "the left pad left");
  g_slots[2].buttons = XINPUT_GAMEPAD_A;
  ExpectPresses(Read(pads, 96), {}, "the pad without a side");
  g_slots[3] = Slot{true, XINPUT_GAMEPAD_B};
  ExpectPresses(Read(pads, 112), {{3, PadSide::Left, PadButton::East}}, "the new pad plays left");
}

TEST_F(XInputPadsTest, SlotsReadWhileAPadIsConnectedAndForAWhileAfterADeviceChangeOnly) {
  XInputPads pads(&TestGetState);
  EXPECT_EQ(pads.MsToNextRead(0), -1) << "read before any change";
  pads.DevicesChanged(1000);
  EXPECT_EQ(pads.MsToNextRead(1000), 0);
  uint64_t now = 1000;
  int reads = 0;
  while (pads.MsToNextRead(now) >= 0 && reads < 100) {
    now += static_cast<uint64_t>(pads.MsToNextRead(now));
    Read(pads, now);
    ++reads;
  }
  EXPECT_EQ(reads, 1 + win32::kPadRechecks) << "at once, then the rechecks";
  EXPECT_EQ(now, 1000 + win32::kPadRechecks * win32::kPadRecheckMs);
  EXPECT_EQ(g_reads, 4 * reads) << "four slots a read";

  // A pad found on a recheck is read on every kPadPollMs until it leaves.
  pads.DevicesChanged(now);
  Read(pads, now);
  g_slots[0].connected = true;
  now += win32::kPadRecheckMs;
  Read(pads, now);
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(pads.MsToNextRead(now), win32::kPadPollMs);
    now += win32::kPadPollMs;
    Read(pads, now);
  }
  g_slots[0].connected = false;
  now += win32::kPadPollMs;
  Read(pads, now);
  EXPECT_EQ(pads.MsToNextRead(now), -1) << "reads go on with no pad and the rechecks over";

  XInputPads none(nullptr);
  none.DevicesChanged(0);
  EXPECT_EQ(none.MsToNextRead(0), -1) << "no XInput: nothing to read";
}

TEST(SystemXInput, LoadsAndReads) {
  // Wine ships XInput without devices; Windows has it since Vista.
  const win32::XInputGetStateFunction get_state = XInputPads::LoadGetState();
  ASSERT_NE(get_state, nullptr);
  XINPUT_STATE state{};
  const DWORD result = get_state(0, &state);
  EXPECT_TRUE(result == ERROR_SUCCESS || result == ERROR_DEVICE_NOT_CONNECTED) << result;
}

TEST_F(XInputPadsTest, ThroughTheBackendsWait) {
  auto& backend = static_cast<win32::Win32Backend&>(platform::Current());
  g_slots[0].connected = true;
  backend.ReadPadsWith(&TestGetState);
  platform::Event event;
  // The connection is read at once; the press on a later read, which the wait wakes for.
  while (backend.NextEvent(event, 0)) {
  }
  g_slots[0].buttons = XINPUT_GAMEPAD_START;
  ASSERT_TRUE(backend.NextEvent(event, 2000)) << "the wait did not wake for the pad";
  EXPECT_EQ(event.kind, platform::Event::Kind::PadButton);
  EXPECT_EQ(event.side, PadSide::Left);
  EXPECT_EQ(event.pad_button, PadButton::Start);
  backend.ReadPadsWith(nullptr);
}

}  // namespace
