/*
 * Runs a networked game over a message link. NetGame feeds local input, link events and
 * retry-timer ticks into a netplay::ClientSession and carries out the Effects it returns. Start
 * hooks the form's input (Filter), the application's link events (OnLink) and the remote clock of
 * the game's timers, then opens the first link. Every session result goes through Apply, which
 * sends frames, passes actions to the edition's rules and shows the status in the caption; a final
 * status stops retries and closes the link. After a dropped link, the wait before reconnecting
 * doubles from 250 ms up to 2 s, cut short by the session's next deadline.
 */
#include "netgame/net_game.h"

#include <algorithm>
#include <utility>

#include "forms/core/ansi_string.h"
#include "forms/core/application.h"
#include "forms/core/platform.h"
#include "netplay/status_texts.h"
#include "rules/language.h"

namespace netgame {

namespace {

constexpr uint64_t kFirstRetryMs = 250;
constexpr uint64_t kLongestRetryMs = 2000;

// A joiner's session starts with the room taken from its link; a creator's starts without one.
netplay::ClientSession SessionFor(const Options& options, netplay::Edition edition) {
  if (options.mode == Options::Mode::Join) return netplay::ClientSession(edition, options.room);
  return netplay::ClientSession(edition);
}

// After these statuses nothing is retried and the link is closed for good.
bool Final(netplay::ClientSession::Status status) {
  using Status = netplay::ClientSession::Status;
  return status == Status::RoomEnded || status == Status::ServerGone || status == Status::Refused;
}

}  // namespace

NetGame::NetGame(const Options& options, const EditionRules& rules, forms::TForm* form,
                 std::vector<forms::TTimer*> timers, std::function<void(const std::string&)> print_link,
                 LinkOpener opener)
    : options_(options),
      rules_(rules),
      form_(form),
      timers_(std::move(timers)),
      print_link_(std::move(print_link)),
      opener_(std::move(opener)),
      session_(SessionFor(options, rules.edition)),
      backoff_ms_(kFirstRetryMs) {}

NetGame::~NetGame() {
  // Set before the link closes, so OnLink ignores any event of it still arriving.
  finished_ = true;
  CloseLink();
  forms::Application->OnLink = nullptr;
  // The form goes with the application's loop; what is left of it is put back only while it exists.
  if (forms::Application->MainForm != form_) return;
  form_->InputFilter = nullptr;
  for (forms::TTimer* timer : timers_) timer->SetRemoteClock(false);
  // The caption goes back to the form's own text, without the status suffix ShowStatus added.
  form_->ShowCaption(forms::AnsiToUtf8(form_->Caption));
}

void NetGame::Start() {
  for (forms::TTimer* timer : timers_) timer->SetRemoteClock(true);
  // Both lambdas capture this; the destructor clears OnLink, and clears InputFilter while the form
  // is still the main form.
  form_->InputFilter = [this](const forms::FormInput& input) { return Filter(input); };
  forms::Application->OnLink = [this](const forms::LinkEvent& event) { OnLink(event); };
  // The retry timer is built off; only ScheduleRetry turns it on.
  retry_ = std::make_unique<forms::TTimer>(nullptr, static_cast<unsigned>(kFirstRetryMs),
                                           forms::TTimer::BuiltOff{});
  retry_->OnTimer = [this](forms::TObject*) { Retry(); };
  // The caption shows the session's starting status before the link is opened.
  ShowStatus(session_.status(), {});
  Connect();
}

bool NetGame::Filter(const forms::FormInput& input) {
  const std::optional<Request> request = rules_.local(input, session_);
  // Input the rules turn into no request goes on to the form; any request, even Nothing, is
  // swallowed.
  if (!request) return false;
  switch (request->kind) {
    case Request::Kind::Nothing:
      break;
    case Request::Kind::Open:
      Apply(session_.Open());
      break;
    case Request::Kind::Choose:
      Apply(session_.Choose(request->gesture));
      break;
  }
  return true;
}

void NetGame::OnLink(const forms::LinkEvent& event) {
  // What a link closed on purpose still had on its way is not this session's any more.
  if (finished_ || !link_) return;
  switch (event.kind) {
    case forms::LinkEvent::Kind::Opened:
      // A successful open resets the backoff, so the next drop starts again from 250 ms.
      backoff_ms_ = kFirstRetryMs;
      Apply(session_.Connected());
      break;
    case forms::LinkEvent::Kind::Message:
      Apply(session_.Received(event.text));
      break;
    case forms::LinkEvent::Kind::Closed:
      // The link is dropped before Disconnected, so frames in its effects are not sent on the
      // closed link.
      link_.reset();
      Apply(session_.Disconnected(forms::platform::Current().NowMs(), event.text));
      // If Disconnected gives a final status, Apply has set finished_ and no retry is scheduled.
      if (!finished_) ScheduleRetry();
      break;
  }
}

void NetGame::Apply(const netplay::ClientSession::Effects& effects) {
  for (const std::string& frame : effects.send) {
    // Frames are dropped while no link is open.
    if (link_) link_->Send(frame);
  }
  for (const netplay::ClientSession::Action& action : effects.actions) rules_.apply(action);
  if (!effects.status) return;
  // The share link is built once, the first time a creating session waits for its peer and the
  // room's code is known; later status texts include it too.
  if (*effects.status == netplay::ClientSession::Status::WaitingForPeer && share_link_.empty() &&
      options_.mode == Options::Mode::Create) {
    share_link_ = netplay::ShareLink(options_.site_url, rules_.edition, session_.room());
    if (print_link_) print_link_(share_link_);
  }
  ShowStatus(*effects.status, effects.detail);
  if (Final(*effects.status)) {
    finished_ = true;
    if (retry_) retry_->Enabled = false;
    CloseLink();
  }
}

void NetGame::ShowStatus(netplay::ClientSession::Status status, const std::string& detail) {
  const std::string text = netplay::StatusText(rules::CurrentLanguage(), status, detail, share_link_);
  form_->ShowCaption(forms::AnsiToUtf8(form_->Caption) + " \u2014 " + text);
}

void NetGame::Connect() {
  CloseLink();
  // Once the room's code is known (a joiner's from the start, a creator's after the room exists) the
  // address names it, so that a proxy that places rooms by their code sends every link of the room to
  // the same server.
  const std::string url =
      session_.room().empty() ? options_.link_url : options_.link_url + "?room=" + session_.room();
  // Each link event is passed to the platform's PostLink instead of being handled in the callback,
  // so it reaches OnLink through the application.
  link_ = opener_(url, [](forms::LinkEvent event) { forms::platform::Current().PostLink(std::move(event)); });
}

void NetGame::CloseLink() {
  if (!link_) return;
  link_->Close();
  link_.reset();
}

void NetGame::ScheduleRetry() {
  uint64_t wait = backoff_ms_;
  if (const std::optional<uint64_t> deadline = session_.NextDeadline()) {
    const uint64_t now = forms::platform::Current().NowMs();
    // The wait is the backoff, shortened to reach the session's next deadline: a backoff of 1000
    // with a deadline 300 ms away gives 300, and a deadline already passed gives 1.
    wait = std::clamp<uint64_t>(*deadline > now ? *deadline - now : 1, 1, wait);
  }
  // The backoff doubles after each use: 250, 500, 1000, 2000, then stays at 2000.
  backoff_ms_ = std::min(backoff_ms_ * 2, kLongestRetryMs);
  retry_->Enabled = false;
  retry_->Interval = static_cast<unsigned>(wait);
  retry_->Enabled = true;
}

void NetGame::Retry() {
  // The timer is used as a one-shot; Advance may end the session, so a reconnect happens only if
  // it did not and no link is open.
  retry_->Enabled = false;
  Apply(session_.Advance(forms::platform::Current().NowMs()));
  if (!finished_ && !link_) Connect();
}

}  // namespace netgame
