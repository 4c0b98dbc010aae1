// The SDL backend's PostLink on a real display: events posted from another thread while the loop waits
// with nothing else to wake it (no timer runs) end the wait and reach the application in order; and a
// caption shown while the window is up (a session's status) reaches both of the window's titles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "forms/forms.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/x_desktop.h"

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
  // The window manager of the pass first takes charge of windows, as every other test waits for: a
  // window shown while openbox is still starting may never be mapped, and SDL's showing waits for that
  // without end (the loop never reaches its wait, and no posted event is handled).
  std::unique_ptr<e2e::Desktop> desktop;
  ASSERT_NO_FATAL_FAILURE(e2e::OpenDesktop(e2e::WindowManagerPass(), e2e::kWindowTimeout, &desktop));
  Application->Initialize();
  Application->CreateForm(LinkForm);
  std::vector<std::string> seen;
  std::vector<std::string> titles;
  Application->OnLink = [&](const LinkEvent& event) {
    seen.push_back(std::to_string(static_cast<int>(event.kind)) + ":" + event.text);
    // Each step on standard error, so that a run the alarm ends shows how far it came.
    std::fprintf(stderr, "handled %s\n", seen.back().c_str());
    if (event.kind == LinkEvent::Kind::Opened) {
      LinkForm->ShowCaption("Проба \u2014 ждём");
      const std::vector<Window> windows = desktop->ViewableWindowsOf(getpid());
      if (windows.empty()) return;
      titles.push_back(desktop->TextProperty(windows.front(), "_NET_WM_NAME").value_or("(none)"));
      titles.push_back(desktop->LegacyTitle(windows.front()).value_or("(none)"));
    }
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
      std::fprintf(stderr, "posted %d:%s\n", static_cast<int>(event.kind), event.text.c_str());
    }
  });
  Application->Run();
  poster.join();
  alarm(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"0:", "1:one", "1:two", "2:bye"}));
  // The legacy title has no dash: COMPOUND_TEXT's stand-in takes its place.
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0], "Проба \u2014 ждём");
  EXPECT_TRUE(titles[1].starts_with("Проба ") && titles[1].ends_with(" ждём")) << titles[1];
}

}  // namespace
