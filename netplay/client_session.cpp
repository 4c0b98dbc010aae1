/*
 * Holds one screen's side of a room as a state machine that the caller drives: Connected on each
 * new link, Received for each frame, Disconnected when the link closes, Advance as time passes,
 * and Open and Choose for local input. Each call returns Effects: frames to send, actions for the
 * game and, when it changes, the status. The token from created or joined is what lets a later
 * link resume the seat instead of joining again. Once a final status is reached, Connected,
 * Received and Disconnected return empty effects, so the room is over for this screen. A choice
 * goes out as a commitment on Choose, its opening on reveal-now, and both sides' openings are
 * checked again on result.
 */
#include "netplay/client_session.h"

#include "netplay/commitment.h"
#include "netplay/crypto.h"

namespace netplay {

namespace {

// The statuses after which nothing more is sent or shown; Advance cannot leave them either, since
// it only acts on Reconnecting.
bool Final(ClientSession::Status status) {
  return status == ClientSession::Status::RoomEnded || status == ClientSession::Status::ServerGone ||
         status == ClientSession::Status::Refused;
}

}  // namespace

// codes_made_ starts at 1 for the code made here, so with kRoomCodeTries at 5 a room-taken error
// makes a new code at counts 1 through 4: four retries, five codes in all.
ClientSession::ClientSession(Edition edition) : edition_(edition), room_(NewRoomCode()), codes_made_(1) {}
// A joiner keeps codes_made_ at 0, but the room-taken retry also needs Side::Left, so a joiner
// never makes a code.
ClientSession::ClientSession(Edition edition, std::string_view room)
    : edition_(edition), side_(Side::Right), room_(room) {}

std::string ClientSession::CreateFrame(Edition edition, std::string_view room) {
  Message create("create");
  create.Add("edition", Name(edition));
  // An empty room leaves the field out.
  if (!room.empty()) create.Add("room", room);
  return Serialize(create);
}

std::string ClientSession::JoinFrame(std::string_view room) { return Serialize(Message("join").Add("room", room)); }

// Takes the effects built so far by value and returns them with the status added, so a caller can
// attach a status to actions it has already queued, as HandleResult does.
ClientSession::Effects ClientSession::SetStatus(Effects effects, Status status, std::string detail) {
  status_ = status;
  effects.status = status;
  effects.detail = std::move(detail);
  return effects;
}

// Order matters: a held token resumes the kept seat even for a joiner; without one, the side picks
// join or create, and a creator's create_again_ is cleared because this link carries the new code.
ClientSession::Effects ClientSession::Connected() {
  Effects effects;
  if (Final(status_)) return effects;
  if (!token_.empty()) {
    effects.send.push_back(Serialize(Message("resume").Add("room", room_).Add("token", token_)));
  } else if (side_ == Side::Right) {
    effects.send.push_back(JoinFrame(room_));
  } else {
    create_again_ = false;
    effects.send.push_back(CreateFrame(edition_, room_));
  }
  return effects;
}

ClientSession::Effects ClientSession::Received(std::string_view frame) {
  Effects effects;
  std::optional<Message> parsed = ParseMessage(frame, nullptr);
  // An unparsable frame, and every frame after a final status, yields no effects.
  if (!parsed || Final(status_)) return effects;
  const Message& message = *parsed;
  const std::string& type = message.type;
  const uint64_t* game = message.Number("game");
  // False when the frame has no game number or names another game; step, committed, reveal-now and
  // result drop such stale frames.
  bool this_game = game && *game == game_;

  // Seats the screen: the side follows from which reply came, and the token is what Connected
  // later resumes with.
  if (type == "created" || type == "joined") {
    if (*ParseEdition(*message.Text("edition")) != edition_) return SetStatus(effects, Status::Refused, "wrong-edition");
    room_ = *message.Text("room");
    token_ = *message.Text("token");
    side_ = type == "created" ? Side::Left : Side::Right;
    peer_present_ = type == "joined";
    return type == "created" ? SetStatus(effects, Status::WaitingForPeer, room_) : SetStatus(effects, Status::Playing, "");
  }
  // A seat regained: clearing dropped_at_ lets a later drop start a fresh 30 s window. Any state
  // other than present or waiting is shown as WaitingForPeer with the room code.
  if (type == "resumed") {
    dropped_at_.reset();
    const std::string& state = *message.Text("state");
    // The frames the referee kept while this screen was away follow, the game's among them.
    if (state == "present") return SetStatus(effects, Status::Playing, "");
    if (state == "waiting") return SetStatus(effects, Status::PeerWaiting, "");
    return SetStatus(effects, Status::WaitingForPeer, room_);
  }
  if (type == "peer") {
    const std::string& state = *message.Text("state");
    // Any state but waiting counts as present; a state other than present or waiting shows as
    // PeerBack.
    peer_present_ = state != "waiting";
    if (state == "present") return SetStatus(effects, Status::Playing, "");
    if (state == "waiting") return SetStatus(effects, Status::PeerWaiting, "");
    return SetStatus(effects, Status::PeerBack, "");
  }
  // Takes the game number from the frame and clears the last game's hands, so an old commitment
  // cannot carry over. Only PeerFault and PeerBack return to Playing; other statuses stay as they
  // are.
  if (type == "opened") {
    game_ = *game;
    running_ = true;
    starter_ = *ParseSide(*message.Text("starter"));
    ClearHands();
    Action open;
    open.kind = Action::Kind::Open;
    open.game = game_;
    open.starter = starter_;
    effects.actions.push_back(open);
    if (status_ == Status::PeerFault || status_ == Status::PeerBack) return SetStatus(effects, Status::Playing, "");
    return effects;
  }
  if (type == "step") {
    if (!this_game || !running_) return effects;
    Action step;
    step.kind = Action::Kind::Step;
    step.game = game_;
    step.starter = starter_;
    step.phase = static_cast<int>(*message.Number("phase"));
    effects.actions.push_back(step);
    return effects;
  }
  if (type == "committed") {
    // Stored by side, this screen's own included; in duelpick, MayChoose reads the starter's entry
    // to let the other side choose.
    if (this_game && running_) hash_[static_cast<int>(*ParseSide(*message.Text("side")))] = *message.Text("hash");
    return effects;
  }
  if (type == "reveal-now") {
    // The opening goes out only now, when both sides are fixed (or the time for choosing is over).
    if (this_game && running_ && committed_ && !revealed_ && choice_) {
      revealed_ = true;
      effects.send.push_back(
          Serialize(Message("reveal").Add("game", game_).Add("choice", Name(*choice_)).Add("nonce", nonce_)));
    }
    return effects;
  }
  if (type == "result") {
    if (!this_game || !running_) return effects;
    return HandleResult(message);
  }
  if (type == "room-ended") {
    running_ = false;
    token_.clear();
    return SetStatus(effects, Status::RoomEnded, *message.Text("reason"));
  }
  if (type == "error") {
    const std::string& reason = *message.Text("reason");
    if (reason == "late") return effects;  // the choice came after the blue step; the result says so
    // Only a creator that has not been seated retries; any other error, room-taken past the last
    // code included, clears the token and refuses.
    if (reason == "room-taken" && token_.empty() && side_ == Side::Left && codes_made_ < kRoomCodeTries) {
      // Another room has this code on that server: a new code, on a new link.
      room_ = NewRoomCode();
      ++codes_made_;
      create_again_ = true;
      return effects;
    }
    running_ = false;
    token_.clear();
    return SetStatus(effects, Status::Refused, reason);
  }
  return effects;  // a client's message type: not the referee's to send
}

// Forgets this side's choice and nonce and both relayed commitments; opened, result and a duelpick
// fault all start from here.
void ClientSession::ClearHands() {
  choice_.reset();
  nonce_.clear();
  committed_ = false;
  revealed_ = false;
  hash_[0].clear();
  hash_[1].clear();
}

// Builds one Reveal from both sides. A side's gesture survives only without a fault and when it
// opens that side's relayed hash. The detail names the first side with a reportable fault, left
// checked first: left no-choice and right false-reveal give "right:false-reveal".
ClientSession::Effects ClientSession::HandleResult(const Message& message) {
  Effects effects;
  Action reveal;
  reveal.kind = Action::Kind::Reveal;
  reveal.game = game_;
  reveal.starter = starter_;
  std::string fault_detail;
  bool any_fault = false;
  for (Side side : {Side::Left, Side::Right}) {
    std::string key(Name(side));
    const std::string& choice = *message.Text(key);
    const std::string& nonce = *message.Text(key + "_nonce");
    const std::string& fault = *message.Text(key + "_fault");
    std::optional<Gesture> gesture = ParseGesture(choice);
    std::string found = fault;
    // Each opening is checked here too, against the commitment the referee relayed: a referee or proxy
    // that changed a choice shows as a false opening.
    if (gesture && !Opens(hash_[static_cast<int>(side)], room_, game_, side, *gesture, nonce)) found = "false-reveal";
    if (!found.empty()) {
      gesture.reset();
      any_fault = true;
      // "no-choice" is the game's ordinary "did not move" and no fault to report.
      if (found != "no-choice" && fault_detail.empty()) fault_detail = key + ":" + found;
    }
    (side == Side::Left ? reveal.left : reveal.right) = gesture;
  }
  // In duelpick a fault of any kind, no-choice included, keeps the game running with no Reveal;
  // otherwise the game ends and the Reveal goes to the game.
  if (edition_ == Edition::Duelpick && any_fault) {
    // Nothing is revealed; the same game stays open for new picks, the starter's first.
    ClearHands();
  } else {
    running_ = false;
    ClearHands();
    effects.actions.push_back(reveal);
  }
  if (!fault_detail.empty()) return SetStatus(effects, Status::PeerFault, fault_detail);
  return effects;
}

// Example: first drop at 1000 ms; a retry failing at 12000 ms keeps 1000 as the drop time, and one
// failing at 31000 ms gives ServerGone. A repeated drop while already Reconnecting changes no
// status.
ClientSession::Effects ClientSession::Disconnected(uint64_t now_ms, std::string_view reason) {
  Effects effects;
  if (Final(status_)) return effects;
  // The refused create's link closed: Connecting asks the caller for a new link, which creates
  // with the new code.
  if (create_again_) return SetStatus(effects, Status::Connecting, "");
  // A server that stops says so as it closes; its rooms end with it, so there is no seat to return to.
  if (token_.empty() || reason == kServerStoppingReason) return SetStatus(effects, Status::ServerGone, std::string(reason));
  if (!dropped_at_) dropped_at_ = now_ms;
  if (now_ms >= *dropped_at_ + kReturnWindowMs) return SetStatus(effects, Status::ServerGone, std::string(reason));
  if (status_ == Status::Reconnecting) return effects;
  return SetStatus(effects, Status::Reconnecting, std::string(reason));
}

// The caller's timer, set from NextDeadline, ends reconnecting when no close arrives after the
// window; the detail is then empty.
ClientSession::Effects ClientSession::Advance(uint64_t now_ms) {
  Effects effects;
  if (status_ == Status::Reconnecting && dropped_at_ && now_ms >= *dropped_at_ + kReturnWindowMs) {
    return SetStatus(effects, Status::ServerGone, "");
  }
  return effects;
}

std::optional<uint64_t> ClientSession::NextDeadline() const {
  if (status_ == Status::Reconnecting && dropped_at_) return *dropped_at_ + kReturnWindowMs;
  return std::nullopt;
}

bool ClientSession::Seated() const {
  // Seated means holding a token and being connected; local Open and Choose do nothing otherwise.
  return !token_.empty() && !Final(status_) && status_ != Status::Reconnecting && status_ != Status::Connecting;
}

ClientSession::Effects ClientSession::Open() {
  Effects effects;
  // Ignored without a seat or while a game runs.
  if (Seated() && !running_) effects.send.push_back(Serialize(Message("open")));
  return effects;
}

bool ClientSession::MayChoose() const {
  if (!Seated() || !running_ || committed_) return false;
  if (edition_ == Edition::Duelpad) return true;
  // Duelpad lets both sides choose at once; duelpick lets the starter choose first and the other
  // side only once the starter's commitment has been relayed.
  return side_ == starter_ || !hash_[static_cast<int>(starter_)].empty();
}

ClientSession::Effects ClientSession::Choose(Gesture gesture) {
  Effects effects;
  if (!MayChoose()) return effects;
  // Only the commitment leaves this screen now; choice and nonce stay here until reveal-now.
  choice_ = gesture;
  nonce_ = NewNonce();
  committed_ = true;
  effects.send.push_back(
      Serialize(Message("commit").Add("game", game_).Add("hash", Commit(room_, game_, side_, gesture, nonce_))));
  return effects;
}

// Every trailing slash goes: base "b//" gives "b/<edition name>.html#room=<code>".
std::string ShareLink(std::string_view base_url, Edition edition, std::string_view room) {
  while (!base_url.empty() && base_url.back() == '/') base_url.remove_suffix(1);
  std::string link(base_url);
  link += '/';
  link += Name(edition);
  link += ".html#room=";
  link += room;
  return link;
}

// Only the text after the first '#' is read. Parts are split at '&' and the first "room=" part
// holding a valid code wins, so "x#a=1&room=<code>" gives the code, and a malformed room part lets
// the scan go on.
std::string RoomFromLink(std::string_view link) {
  size_t hash = link.find('#');
  if (hash == std::string_view::npos) return {};
  std::string_view fragment = link.substr(hash + 1);
  // The fragment may hold other parameters, '&'-separated.
  while (!fragment.empty()) {
    size_t end = fragment.find('&');
    std::string_view part = fragment.substr(0, end);
    if (part.substr(0, 5) == "room=" && IsRoomCode(part.substr(5))) return std::string(part.substr(5));
    if (end == std::string_view::npos) break;
    fragment.remove_prefix(end + 1);
  }
  return {};
}

}  // namespace netplay
