#include "duelpad/netplay_rules.h"

#include "duelpad/choice_keys.h"
#include "duelpad/form1.h"
#include "netgame/gestures.h"

namespace duelpad {

namespace {

// The choice key of `side` that stands for `gesture`.
const ChoiceKey* KeyFor(Side side, netplay::Gesture gesture) {
  for (const ChoiceKey& entry : kChoiceKeys) {
    if (entry.side == side && netgame::GestureOf(entry.code) == gesture) return &entry;
  }
  return nullptr;
}

// Ticks Timer1 until the countdown has reached `phase` or stopped; at most three ticks.
void TickUntil(uint8_t phase) {
  for (int ticks = 0; ticks < 3 && SignalPhase < phase && Form1->Timer1->Enabled; ++ticks) {
    Form1->Timer1->RemoteTick();
  }
}

}  // namespace

std::optional<netgame::Request> NetLocalInput(const forms::FormInput& input,
                                              const netplay::ClientSession& /*session*/) {
  using Kind = netgame::Request::Kind;
  switch (input.kind) {
    case forms::FormInput::Kind::Key: {
      if (input.key == VK_ESCAPE) return std::nullopt;
      if (input.key == kOpenKey) return netgame::Request{Kind::Open};
      if (const ChoiceKey* choice = FindChoiceKey(input.key)) {
        return netgame::Request{Kind::Choose, *netgame::GestureOf(choice->code)};
      }
      return netgame::Request{};
    }
    case forms::FormInput::Kind::Press:
      if (InTitleArea(input.x, input.y) && !Form1->Timer1->Enabled) return netgame::Request{Kind::Open};
      return netgame::Request{};
    case forms::FormInput::Kind::Pad:
      // The pad table turns the button into Enter or a choice key, which comes here as a key.
      return std::nullopt;
  }
  return netgame::Request{};
}

void NetApply(const netplay::ClientSession::Action& action) {
  using Kind = netplay::ClientSession::Action::Kind;
  switch (action.kind) {
    case Kind::Open:
      Form1->InjectKey(kOpenKey);
      return;
    case Kind::Step:
      TickUntil(static_cast<uint8_t>(action.phase));
      return;
    case Kind::Reveal:
      if (action.left) {
        if (const ChoiceKey* key = KeyFor(Side::Left, *action.left)) Form1->InjectKey(key->key);
      }
      if (action.right) {
        if (const ChoiceKey* key = KeyFor(Side::Right, *action.right)) Form1->InjectKey(key->key);
      }
      TickUntil(3);
      return;
  }
}

}  // namespace duelpad
