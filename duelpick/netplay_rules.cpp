/*
 * Turns this screen's presses and pad buttons into requests to the referee, and plays the
 * referee's actions back as presses injected into the form, so the form's own press handler still
 * opens games, counts picks and reveals. Local presses are checked against this side's start box
 * and the object areas. A pad's choice button is turned into the press in the middle of its
 * object, then read like a mouse press. The reveal replays both picks in the order the press
 * handler counts them, which depends on the Starter that the earlier injected open press set.
 */
#include "duelpick/netplay_rules.h"

#include "duelpick/choice_presses.h"
#include "duelpick/form1.h"
#include "netgame/gestures.h"

namespace duelpick {

namespace {

// The object that stands for `gesture`.
const PickArea* ObjectFor(netplay::Gesture gesture) {
  // Both lookups read an object's gesture from its left_code, so ObjectFor and ObjectAt agree on
  // which object stands for which gesture.
  for (const PickArea& object : kPickAreas) {
    if (netgame::GestureOf(object.left_code) == gesture) return &object;
  }
  // A gesture that no object stands for gives no object, and NetApply then injects no press for
  // it.
  return nullptr;
}

// The gesture of the object under (x, y), if any.
std::optional<netplay::Gesture> ObjectAt(int x, int y) {
  for (const PickArea& object : kPickAreas) {
    // Contains is strict, so a press on an object's border matches no object, and Choose then
    // drops the press.
    if (object.area.Contains(x, y)) return netgame::GestureOf(object.left_code);
  }
  return std::nullopt;
}

std::optional<netgame::Request> Choose(std::optional<netplay::Gesture> gesture,
                                       const netplay::ClientSession& session) {
  // An empty Request drops the input, while nullopt passes it on to the game. Both a press off
  // every object and a pick made while the session does not let this side choose are dropped.
  if (!gesture || !session.MayChoose()) return netgame::Request{};
  return netgame::Request{netgame::Request::Kind::Choose, *gesture};
}

void Press(const ClickArea& area) {
  const forms::PadAction press = PressInside(area);
  // The injected press runs FormMouseDown as a real click does. The middle of each area lies in no
  // other area, so it hits only that object.
  Form1->InjectPress(press.x, press.y);
}

}  // namespace

std::optional<netgame::Request> NetLocalInput(const forms::FormInput& input,
                                              const netplay::ClientSession& session) {
  using Kind = netgame::Request::Kind;
  const ClickArea& own_start = kStartBoxes[static_cast<int>(netgame::PadSideOf(session.side()))];
  switch (input.kind) {
    case forms::FormInput::Kind::Key:
      // Every key passes on, so Escape still reaches FormKeyDown and ends the program.
      return std::nullopt;
    case forms::FormInput::Kind::Press:
      // The other side's start box lies below every object area, so a press there finds no object
      // and is dropped.
      if (own_start.Contains(input.x, input.y)) return netgame::Request{Kind::Open};
      return Choose(ObjectAt(input.x, input.y), session);
    case forms::FormInput::Kind::Pad:
      if (input.pad_button == kOpenButton) return netgame::Request{Kind::Open};
      for (const ChoicePress& pick : kPickPresses) {
        if (pick.face_button == input.pad_button || pick.dpad_button == input.pad_button) {
          const forms::PadAction press = PressInside(pick.area);
          // For example, rock's area {50, 210, 220, 370} gives the point (135, 290), which
          // ObjectAt maps back to rock.
          return Choose(ObjectAt(press.x, press.y), session);
        }
      }
      return netgame::Request{};
  }
  return netgame::Request{};
}

void NetApply(const netplay::ClientSession::Action& action) {
  using Kind = netplay::ClientSession::Action::Kind;
  switch (action.kind) {
    case Kind::Open:
      // The form opens a game only while PickCount is above 2, so this press does nothing while a
      // game is already open.
      Press(kStartBoxes[static_cast<int>(netgame::PadSideOf(action.starter))]);
      return;
    case Kind::Step:
      // This edition has no countdown: its timer handler is empty.
      return;
    case Kind::Reveal: {
      // Without both choices no press is injected, so PickCount stays below 2 and the game stays
      // open.
      if (!action.left || !action.right) return;
      // The opener's pick first, as the press handler counts them (without an opener, the right's).
      const bool left_first = Starter == 1;
      for (const netplay::Gesture gesture :
           {left_first ? *action.left : *action.right, left_first ? *action.right : *action.left}) {
        if (const PickArea* object = ObjectFor(gesture)) Press(object->area);
      }
      return;
    }
  }
}

}  // namespace duelpick
