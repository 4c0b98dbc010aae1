// The SDL backend's PostLink on a real display: events posted from another thread while the loop waits
// with nothing else to wake it (no timer runs) end the wait and reach the application in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "forms/forms.h"

namespace {

using namespace forms;

class TLinkForm : public TForm {
 public:
  explicit TLinkForm(TComponent* Owner);
  void FormPaint(TObject*) {}
};

const TFormDefinition<TLinkForm> kDefinition = {
    .Caption = "links",
    .Left = 50,
    .Top = 50,
    .ClientWidth = 120,
    .ClientHeight = 80,
    .Color = clBtnFace,
    .Font = {},
    .Icon = nullptr,
    .OnCreate = nullptr,
    .OnKeyDown = nullptr,
    .OnMouseDown = nullptr,
    .OnPaint = &TLinkForm::FormPaint,
    .Timers = {},
};

TLinkForm::TLinkForm(TComponent* Owner) : TForm(Owner) {
  ReadFormDefinition(this, kDefinition);
}

TLinkForm* LinkForm = nullptr;

TEST(SdlLinks, EventsPostedFromAnotherThreadWakeTheIdleLoopInOrder) {
  alarm(20);  // a wait that is never woken fails the test instead of hanging it
  Application->Initialize();
  Application->CreateForm(LinkForm);
  std::vector<std::string> seen;
  Application->OnLink = [&](const LinkEvent& event) {
    seen.push_back(std::to_string(static_cast<int>(event.kind)) + ":" + event.text);
    if (event.kind == LinkEvent::Kind::Closed) Application->Terminate();
  };
  std::thread poster([] {
    const LinkEvent events[] = {{LinkEvent::Kind::Opened, ""},
                                {LinkEvent::Kind::Message, "one"},
                                {LinkEvent::Kind::Message, "two"},
                                {LinkEvent::Kind::Closed, "bye"}};
    for (const LinkEvent& event : events) {
      // Long enough for the loop to be asleep in its wait again each time.
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      platform::Current().PostLink(event);
    }
  });
  Application->Run();
  poster.join();
  alarm(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"0:", "1:one", "1:two", "2:bye"}));
}

}  // namespace
