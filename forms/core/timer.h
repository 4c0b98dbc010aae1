// A timer whose ticks arrive as events on the program's one thread.
//
// The rules it keeps, as Windows' window timers do:
//  - Enabled is true when the timer is created, so it runs from the moment it is built;
//  - switching it off stops further ticks;
//  - switching it on while it is off starts a fresh interval: the first tick comes Interval ms later,
//    then one every Interval ms, on an absolute schedule (a late tick does not delay the next one);
//  - setting Enabled to the value it already has does nothing, and does not restart the interval;
//  - ticks never pile up: after a busy moment at most one tick is delivered, and the schedule skips
//    the ticks that were missed;
//  - reading Enabled gives the last value that was set successfully.
// Switching it on can fail when the platform refuses a timer: EOutOfResources "Not enough timers
// available" is raised and the timer stays off, so that switching it on can be tried again. A timer
// is on the application's schedule only once it is fully built, so a refusal while it is being built
// leaves nothing behind.
#pragma once

#include <cstdint>

#include "forms/core/components.h"

namespace forms {

class TApplication;

class TTimer : public TComponent {
 public:
  // Built on, as a Windows timer is; raises EOutOfResources when the platform refuses it.
  explicit TTimer(TComponent* AOwner, unsigned interval = 1000);
  // Built off, so that building cannot fail: a stored definition switches it on afterwards, where a
  // refusal is reported like any error in a handler.
  struct BuiltOff {};
  TTimer(TComponent* AOwner, unsigned interval, BuiltOff);
  ~TTimer() override;
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  class EnabledProperty {
   public:
    explicit EnabledProperty(TTimer* timer) : timer_(timer) {}
    EnabledProperty& operator=(bool value) {
      timer_->SetEnabled(value);
      return *this;
    }
    operator bool() const { return timer_->enabled_; }

   private:
    TTimer* timer_;
  };

  EnabledProperty Enabled{this};
  unsigned Interval = 1000;  // milliseconds; read when the timer is switched on
  TNotifyEvent OnTimer;

  // A timer on the remote clock takes its ticks from elsewhere (a game session's referee): the local
  // schedule delivers none and wakes nothing for it, and RemoteTick delivers one whenever asked, while
  // the timer is on. Switching it on and off works as always. Back on the local clock, a timer that is on
  // starts a fresh interval.
  void SetRemoteClock(bool remote);
  bool OnRemoteClock() const { return remote_; }
  // One tick now, when the timer is on and on the remote clock; otherwise nothing.
  void RemoteTick();

  // --- The application's side. ---
  bool Due(uint64_t now_ms) const { return Running() && now_ms >= deadline_; }
  bool Running() const { return enabled_ && Interval > 0 && !remote_; }
  uint64_t Deadline() const { return deadline_; }
  // Delivers one tick if it is due and moves the schedule on.
  void Tick(uint64_t now_ms);

 private:
  void SetEnabled(bool value);

  TApplication* const application_;  // the application whose schedule holds this timer
  bool enabled_ = false;
  bool remote_ = false;
  uint64_t deadline_ = 0;
};

}  // namespace forms
