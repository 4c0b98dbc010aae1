// The error boxes a backend draws itself (in a window of its own, or over the page) and the rules they all
// follow while open:
//   - a box runs in the application's modal loop until it is dismissed, and a box opened from within that
//     loop (by a timer's handler) runs inside it, the newest on top;
//   - once the newest box is dismissed, the backend's event wait ends with no event, so that the loop
//     running that box sees it and returns;
//   - a request to end the program while a box is open closes the newest box first and is handled once no
//     box is open any more, as Windows' quit message ends a message box's loop and is posted again;
//   - each event is offered to the open boxes before the program sees it.
// `Box` provides bool Dismissed() const, bool Handle(const Event&) (true when the event was the box's) and,
// where the platform can ask the program to end, void Close().
#pragma once

#include <vector>

#include "forms/core/application.h"

namespace forms {

template <class Box>
class ModalBoxes {
 public:
  // Shows `box` until it is dismissed; the program's window takes no input meanwhile, but is repainted
  // and its timers tick.
  void Run(Box& box) {
    boxes_.push_back(&box);
    // Taken off however the loop ends (Halt in a tick may unwind through it).
    struct Pop {
      std::vector<Box*>& boxes;
      ~Pop() { boxes.pop_back(); }
    } pop{boxes_};
    Application->RunModal([&box] { return box.Dismissed(); });
  }

  // True when the event wait must end with no event: the newest box has been dismissed.
  bool WaitEnds() const { return !boxes_.empty() && boxes_.back()->Dismissed(); }

  // A request to end the program: with a box open, closes the newest box and holds the request (true);
  // with none, false, and the request is the program's now.
  bool HoldQuit() {
    if (boxes_.empty()) return false;
    boxes_.back()->Close();
    quit_held_ = true;
    return true;
  }

  // True, once, when a held request to end the program is due: no box is open any more.
  bool TakeHeldQuit() {
    if (!quit_held_ || !boxes_.empty()) return false;
    quit_held_ = false;
    return true;
  }

  // Offers `event` to the open boxes, the newest first: true when one took it.
  template <class Event>
  bool Offer(const Event& event) {
    for (auto box = boxes_.rbegin(); box != boxes_.rend(); ++box) {
      if ((*box)->Handle(event)) return true;
    }
    return false;
  }

 private:
  std::vector<Box*> boxes_;  // the open boxes, the newest last
  bool quit_held_ = false;
};

}  // namespace forms
