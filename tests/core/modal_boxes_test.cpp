// The open-box rules of the backends that draw their own error boxes, with stand-in boxes run in the
// application's modal loop on the headless backend.
#include "forms/core/modal_boxes.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "forms/headless/headless.h"

namespace {

using namespace forms;

// A box that takes the events numbered `own` and asks `dismissed` each time the modal loop looks at it.
struct StandInBox {
  int own = 0;
  bool closed = false;
  std::vector<int> taken{};
  std::function<bool()> dismissed{};

  bool Dismissed() const { return closed || (dismissed && dismissed()); }
  void Close() { closed = true; }
  bool Handle(int event) {
    if (event != own) return false;
    taken.push_back(event);
    return true;
  }
};

TEST(ModalBoxes, WithoutABoxAQuitIsTheProgramsAndEventsGoToIt) {
  ModalBoxes<StandInBox> boxes;
  EXPECT_FALSE(boxes.HoldQuit());
  EXPECT_FALSE(boxes.TakeHeldQuit());
  EXPECT_FALSE(boxes.WaitEnds());
  EXPECT_FALSE(boxes.Offer(1));
}

TEST(ModalBoxes, QuitClosesTheNewestBoxAndIsHandledOnceNoBoxIsOpen) {
  headless::Session session("probe");
  ModalBoxes<StandInBox> boxes;
  StandInBox outer{.own = 1}, inner{.own = 2};
  bool inner_opened = false, outer_done = false;
  int inner_asked = 0;

  inner.dismissed = [&] {
    // Asked once: the quit below closes the box. Should it stay open, the loop ends here all the same and
    // the checks after it fail.
    if (inner_asked++ > 0) return true;
    // A box's events are its own, whichever box is newest; the program gets the rest.
    EXPECT_TRUE(boxes.Offer(1));
    EXPECT_TRUE(boxes.Offer(2));
    EXPECT_FALSE(boxes.Offer(3));
    // The platform asks the program to end: the newest box closes, the request waits.
    EXPECT_TRUE(boxes.HoldQuit());
    EXPECT_TRUE(boxes.WaitEnds());
    EXPECT_FALSE(boxes.TakeHeldQuit());
    return false;
  };
  outer.dismissed = [&] {
    if (!inner_opened) {
      // A timer's handler shows a second box while the first is open.
      inner_opened = true;
      boxes.Run(inner);
      EXPECT_TRUE(inner.closed);
      EXPECT_FALSE(outer.closed);
      // The first box is still open: the request still waits, and the wait goes on for it.
      EXPECT_FALSE(boxes.TakeHeldQuit());
      EXPECT_FALSE(boxes.WaitEnds());
      outer_done = true;  // then the user dismisses it
    }
    return outer_done;
  };
  boxes.Run(outer);

  ASSERT_TRUE(outer_done);
  EXPECT_EQ(outer.taken, std::vector<int>{1});
  EXPECT_EQ(inner.taken, std::vector<int>{2});
  // No box open: the request is the program's, once.
  EXPECT_FALSE(boxes.WaitEnds());
  EXPECT_TRUE(boxes.TakeHeldQuit());
  EXPECT_FALSE(boxes.TakeHeldQuit());
  EXPECT_FALSE(boxes.Offer(1));
}

}  // namespace
