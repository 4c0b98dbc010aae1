#include "forms/core/application.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "forms/core/platform.h"

namespace forms {

namespace {
TApplication default_application;
}  // namespace

TApplication* Application = &default_application;

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
  // Forms (and their timers) go first, while the application they registered with still exists.
  forms_.clear();
}

void TApplication::Initialize() { Title = DefaultTitle(platform::Current().ProgramFileName()); }

std::string DefaultTitle(const std::string& program_file_name) {
  std::string title = program_file_name.substr(0, program_file_name.find('.'));
  for (size_t i = 1; i < title.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(title[i]);
    if (c < 0x80) title[i] = static_cast<char>(std::tolower(c));
  }
  return title;
}

std::string ErrorBoxText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void TApplication::ShowException(const std::exception& error) {
  platform::Current().ShowErrorBox(Title, ErrorBoxText(error.what()));
}

void TApplication::RegisterTimer(TTimer* timer) { timers_.push_back(timer); }

void TApplication::UnregisterTimer(TTimer* timer) { std::erase(timers_, timer); }

int64_t TApplication::MillisecondsToNextTick() {
  int64_t wait = -1;
  const uint64_t now = platform::Current().NowMs();
  for (const TTimer* timer : timers_) {
    if (!timer->Running()) continue;
    const int64_t until = timer->Deadline() > now ? static_cast<int64_t>(timer->Deadline() - now) : 0;
    wait = wait < 0 ? until : std::min(wait, until);
  }
  return wait;
}

int64_t TApplication::MillisecondsToNextWake() {
  const int64_t tick = MillisecondsToNextTick();
  const int64_t pointer = MainForm != nullptr ? MainForm->MillisecondsToPointerIdle(platform::Current().NowMs()) : -1;
  if (tick < 0 || pointer < 0) return std::max(tick, pointer);
  return std::min(tick, pointer);
}

void TApplication::DeliverDueTicks() {
  const uint64_t now = platform::Current().NowMs();
  // A handler may create or destroy timers, so the list is copied first.
  const std::vector<TTimer*> timers = timers_;
  for (TTimer* timer : timers) {
    if (std::find(timers_.begin(), timers_.end(), timer) == timers_.end()) continue;
    if (!timer->Due(now)) continue;
    Guard([&] { timer->Tick(now); });
    if (terminated_) return;
    if (MainForm != nullptr) MainForm->PresentDamage();
  }
}

void TApplication::Dispatch(const platform::Event& event) {
  if (MainForm == nullptr) return;
  switch (event.kind) {
    case platform::Event::Kind::KeyDown:
      if (InModalLoop()) return;
      MainForm->KeyDown(event.key, event.shift);
      break;
    case platform::Event::Kind::MouseDown:
      if (InModalLoop()) return;
      MainForm->MouseDown(event.button, event.shift, event.x, event.y);
      break;
    case platform::Event::Kind::PadButton:
      if (InModalLoop()) return;
      MainForm->PadButtonDown(event.side, event.pad_button);
      break;
    case platform::Event::Kind::Expose:
      MainForm->InvalidateArea(event.area);
      break;
    case platform::Event::Kind::Resize:
      MainForm->ClientResized(event.width, event.height);
      break;
    case platform::Event::Kind::DpiChange:
      MainForm->DpiChanged(event.dpi);
      break;
    case platform::Event::Kind::FullScreen:
      MainForm->FullScreenChanged(event.full_screen, event.width, event.height);
      break;
    case platform::Event::Kind::PointerMove:
      MainForm->PointerMoved();
      return;
    case platform::Event::Kind::Link:
      if (InModalLoop()) {
        waiting_links_.push_back(event.link);
        return;
      }
      DeliverLink(event.link);
      break;
    case platform::Event::Kind::Close:
      // A window that a modal box belongs to is disabled: its close button does nothing.
      if (InModalLoop()) return;
      Terminate();
      return;
  }
  MainForm->PresentDamage();
}

void TApplication::DeliverLink(const LinkEvent& event) {
  if (OnLink) Guard([&] { OnLink(event); });
}

void TApplication::ProcessMessages() {
  platform::Backend& backend = platform::Current();
  // Link events held back by a modal box that has been dismissed since come first, in order.
  if (!InModalLoop() && !waiting_links_.empty() && MainForm != nullptr) {
    const std::vector<LinkEvent> waiting = std::move(waiting_links_);
    waiting_links_.clear();
    for (const LinkEvent& link : waiting) {
      if (terminated_) return;
      DeliverLink(link);
    }
    MainForm->PresentDamage();
  }
  platform::Event event;
  while (!terminated_ && backend.NextEvent(event, 0)) Dispatch(event);
  if (terminated_ || MainForm == nullptr) return;
  // One paint for all that became invalid, after the input that was waiting and before the ticks.
  MainForm->PaintInvalid();
  DeliverDueTicks();
  if (MainForm != nullptr) MainForm->HideIdlePointer(backend.NowMs());
}

void TApplication::Loop(const std::function<bool()>& done) {
  platform::Backend& backend = platform::Current();
  while (!terminated_ && !done()) {
    ProcessMessages();
    if (terminated_ || done()) break;
    platform::Event event;
    if (backend.NextEvent(event, MillisecondsToNextWake())) Dispatch(event);
  }
}

void TApplication::Run() {
  if (MainForm == nullptr) return;
  MainForm->ShowWindow();
  Loop([] { return false; });
  // The window closes with the loop's end.
  forms_.clear();
  MainForm = nullptr;
}

void TApplication::RunModal(const std::function<bool()>& dismissed) {
  // Counted down however the loop ends (Halt in a tick may unwind through it on the headless backend).
  const ModalScope modal(*this);
  Loop(dismissed);
}

void Halt(int ExitCode) {
  platform::Current().Halt(ExitCode);
  std::abort();  // a backend's Halt never returns
}

}  // namespace forms
