#include "forms/core/timer.h"

#include "forms/core/application.h"
#include "forms/core/exceptions.h"
#include "forms/core/platform.h"

namespace forms {

TTimer::TTimer(TComponent* AOwner, unsigned interval)
    : TComponent(AOwner), Interval(interval), application_(Application) {
  application_->RegisterTimer(this);
  SetEnabled(true);
}

TTimer::~TTimer() {
  if (enabled_) platform::Current().ReleaseTimer();
  application_->UnregisterTimer(this);
}

void TTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  if (!value) {
    enabled_ = false;
    platform::Current().ReleaseTimer();
    return;
  }
  if (!platform::Current().AcquireTimer()) throw EOutOfResources("Not enough timers available");
  enabled_ = true;
  deadline_ = platform::Current().NowMs() + Interval;
}

void TTimer::Tick(uint64_t now_ms) {
  if (!Due(now_ms)) return;
  const uint64_t fired = deadline_;
  // The next tick is scheduled before the handler runs; the handler may switch the timer off or on.
  deadline_ = fired + Interval;
  if (deadline_ <= now_ms) deadline_ += ((now_ms - deadline_) / Interval + 1) * Interval;
  if (OnTimer) OnTimer(this);
}

}  // namespace forms
