// The hooks a game session drives the form through: the input filter and injection past it, timers on the
// remote clock, link events, and the caption shown in the title; on the headless backend and its
// in-memory link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/core/message_link.h"
#include "forms/headless/headless.h"
#include "forms/headless/memory_link.h"
#include "tests/core/test_form.h"

namespace {

using namespace forms;
using testing_support::TTestForm;

struct HooksFixture : ::testing::Test {
  HooksFixture() : session("Test.exe") {
    session.Start(form);
    form->Timer1->Enabled = false;
    form->log.clear();
  }
  headless::Session session;
  TTestForm* form = nullptr;
};

// A pad table: Start is Enter, the west button a press at (5, 6), every other button nothing.
PadAction TestPads(PadSide /*side*/, PadButton button) {
  if (button == PadButton::Start) return PadAction::KeyDown(VK_RETURN);
  if (button == PadButton::West) return PadAction::PressAt(5, 6);
  return PadAction::Nothing();
}

std::string Describe(const FormInput& input) {
  switch (input.kind) {
    case FormInput::Kind::Key:
      return "key " + std::to_string(input.key);
    case FormInput::Kind::Press:
      return "press " + std::to_string(input.x) + "," + std::to_string(input.y);
    case FormInput::Kind::Pad:
      return "pad " + std::to_string(static_cast<int>(input.side)) + " " +
             std::to_string(static_cast<int>(input.pad_button));
  }
  return {};
}

TEST_F(HooksFixture, FilterSeesInputAfterTheLayersOwnKeysAndTheFilterTakesWhatItChooses) {
  form->PadButtons = &TestPads;
  headless::ConnectPad(7);
  std::vector<std::string> seen;
  // Takes Z and presses; lets everything else through.
  form->InputFilter = [&](const FormInput& input) {
    seen.push_back(Describe(input));
    return (input.kind == FormInput::Kind::Key && input.key == 'Z') || input.kind == FormInput::Kind::Press;
  };
  headless::PressKey('Z');
  headless::PressKey('A');
  headless::PressKey(VK_TAB);                     // kept by the layer as ever
  headless::Click(30, 20);                        // at the design pixel
  headless::PressPadButton(7, PadButton::Start);  // the pad's button, then the key the table gives
  headless::PressPadButton(7, PadButton::West);   // the pad's button, then the table's press
  headless::PressKey(VK_F11);                     // full screen: the layer's, never the filter's
  std::erase(form->log, "paint");
  EXPECT_EQ(seen, (std::vector<std::string>{"key 90", "key 65", "press 30,20", "pad 0 0", "key 13", "pad 0 1",
                                            "press 5,6"}));
  EXPECT_EQ(form->log, (std::vector<std::string>{"key 65", "key 13"}));
  EXPECT_TRUE(headless::WindowFullScreen());

  // Injection passes the filter; without a filter everything reaches the handlers as before.
  form->log.clear();
  form->InjectKey('Z');
  form->InjectPress(8, 9);
  form->InputFilter = nullptr;
  headless::PressKey('Z');
  EXPECT_EQ(form->log, (std::vector<std::string>{"key 90", "mouse 0 8,9", "key 90"}));
}

TEST_F(HooksFixture, FilterThatFailsKeepsTheInputAndShowsTheError) {
  form->InputFilter = [](const FormInput&) -> bool { throw std::runtime_error("filter broke"); };
  headless::PressKey('A');
  EXPECT_TRUE(form->log.empty());
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(headless::ErrorBoxes()[0].text, "filter broke.");
}

TEST_F(HooksFixture, TimerOnTheRemoteClockTicksOnlyWhenTheSessionSaysAndOnlyWhileOn) {
  TTimer* timer = form->Timer1;
  timer->SetRemoteClock(true);
  timer->Enabled = true;
  // The local schedule neither ticks it nor wakes for it.
  EXPECT_EQ(Application->MillisecondsToNextTick(), -1);
  headless::Advance(1000);
  EXPECT_TRUE(form->log.empty());
  timer->RemoteTick();
  EXPECT_EQ(form->log, std::vector<std::string>{"tick 1000"});
  timer->Enabled = false;
  timer->RemoteTick();
  EXPECT_EQ(form->log.size(), 1u);
  // A timer on the local clock ignores remote ticks.
  timer->SetRemoteClock(false);
  timer->Enabled = true;
  timer->RemoteTick();
  EXPECT_EQ(form->log.size(), 1u);
  // Back on the local clock a timer that is on starts a fresh interval.
  timer->SetRemoteClock(true);
  headless::Advance(250);
  timer->SetRemoteClock(false);
  headless::Advance(99);
  EXPECT_EQ(form->log.size(), 1u);
  headless::Advance(1);
  EXPECT_EQ(form->log.back(), "tick 1350");
}

// The test's end of the in-memory links: records what the program does and answers from the test.
struct RecordingPeer : headless::LinkPeer {
  bool accept = true;
  std::vector<std::string> log;
  bool Opened(uint64_t link, const std::string& url) override {
    log.push_back("opened " + std::to_string(link) + " " + url);
    return accept;
  }
  void Received(uint64_t /*link*/, const std::string& frame) override { log.push_back("got " + frame); }
  void Closed(uint64_t /*link*/) override { log.push_back("closed"); }
};

std::string Describe(const LinkEvent& event) {
  switch (event.kind) {
    case LinkEvent::Kind::Opened:
      return "opened";
    case LinkEvent::Kind::Message:
      return "message " + event.text;
    case LinkEvent::Kind::Closed:
      return "closed " + event.text;
  }
  return {};
}

TEST_F(HooksFixture, LinkEventsReachTheProgramInOrderOnItsLoopAndWaitWhileAModalBoxIsOpen) {
  RecordingPeer peer;
  headless::SetLinkPeer(&peer);
  std::vector<std::string> events;
  Application->OnLink = [&](const LinkEvent& event) { events.push_back(Describe(event)); };
  auto post = [](LinkEvent event) { platform::Current().PostLink(std::move(event)); };
  std::unique_ptr<MessageLink> link = OpenMessageLink("ws://127.0.0.1:1/ws", post);
  link->Send("one");
  headless::SendToProgram(1, "two");
  EXPECT_TRUE(events.empty());  // nothing before the loop runs
  headless::Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "message two"}));
  {
    const TApplication::ModalScope modal(*Application);
    headless::SendToProgram(1, "three");
    headless::DropLink(1, "gone");
    headless::Pump();
    EXPECT_EQ(events.size(), 2u);
  }
  headless::SendToProgram(1, "after the drop");  // a closed link carries nothing
  headless::Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"opened", "message two", "message three", "closed gone"}));
  link->Send("lost");
  link->Close();
  EXPECT_EQ(peer.log, (std::vector<std::string>{"opened 1 ws://127.0.0.1:1/ws", "got one"}));

  // A refused link, and one with no peer at all, only close.
  peer.accept = false;
  events.clear();
  link = OpenMessageLink("ws://127.0.0.1:2/ws", post);
  headless::SetLinkPeer(nullptr);
  auto none = OpenMessageLink("ws://127.0.0.1:3/ws", post);
  headless::Pump();
  EXPECT_EQ(events, (std::vector<std::string>{"closed connection refused", "closed connection refused"}));
}

TEST_F(HooksFixture, CaptionShownInTheTitleLeavesTheCaptionPropertyAlone) {
  form->ShowCaption("Проба — waiting");
  EXPECT_EQ(headless::WindowDefinition().caption_utf8, "Проба — waiting");
  EXPECT_EQ(form->Caption, Utf8ToAnsi("Проба"));
  form->ShowCaption(AnsiToUtf8(form->Caption));
  EXPECT_EQ(headless::WindowDefinition().caption_utf8, "Проба");
}

}  // namespace
