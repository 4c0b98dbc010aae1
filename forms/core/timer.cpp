#include "forms/core/timer.h"

#include "forms/core/application.h"
#include "forms/core/exceptions.h"
#include "forms/core/platform.h"

#ifdef DUEL_TIMER_LOG
#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>
#endif

namespace forms {

#ifdef DUEL_TIMER_LOG
// A build for the benchmarks only: each delivered tick writes "tick <ms since the timer was last
// switched on>" to standard error, so that its schedule can be compared with the ideal one.
namespace {
std::chrono::steady_clock::time_point& SwitchedOn(const TTimer* timer) {
  static std::vector<std::pair<const TTimer*, std::chrono::steady_clock::time_point>> times;
  for (auto& [t, when] : times) {
    if (t == timer) return when;
  }
  return times.emplace_back(timer, std::chrono::steady_clock::time_point{}).second;
}
}  // namespace
#endif

TTimer::TTimer(TComponent* AOwner, unsigned interval)
    : TComponent(AOwner), Interval(interval), application_(Application) {
  // Switched on before it goes on the schedule: when the platform refuses, the constructor ends with
  // the error and the application never holds the half-built timer.
  SetEnabled(true);
  application_->RegisterTimer(this);
}

TTimer::TTimer(TComponent* AOwner, unsigned interval, BuiltOff)
    : TComponent(AOwner), Interval(interval), application_(Application) {
  application_->RegisterTimer(this);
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
#ifdef DUEL_TIMER_LOG
  SwitchedOn(this) = std::chrono::steady_clock::now();
#endif
}

void TTimer::SetRemoteClock(bool remote) {
  if (remote == remote_) return;
  remote_ = remote;
  if (!remote_) deadline_ = platform::Current().NowMs() + Interval;
}

void TTimer::RemoteTick() {
  if (!remote_ || !enabled_) return;
  if (OnTimer) OnTimer(this);
}

void TTimer::Tick(uint64_t now_ms) {
  if (!Due(now_ms)) return;
  const uint64_t fired = deadline_;
  // The next tick is scheduled before the handler runs; the handler may switch the timer off or on.
  deadline_ = fired + Interval;
  if (deadline_ <= now_ms) deadline_ += ((now_ms - deadline_) / Interval + 1) * Interval;
#ifdef DUEL_TIMER_LOG
  const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - SwitchedOn(this);
  std::fprintf(stderr, "tick %.3f\n", since.count());
#endif
  if (OnTimer) OnTimer(this);
}

}  // namespace forms
