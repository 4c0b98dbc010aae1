// A message link: one connection to a game server that carries text frames both ways (a WebSocket
// client on every platform: Asio on Linux, WinHTTP on Windows, the browser's own in a page; the headless
// backend has an in-memory one for tests).
//
// The link never calls the program directly: whatever happens to it (opened, a frame arrived, closed)
// becomes a LinkEvent handed to `post`, which may be called from any thread and hands the event to the
// program's loop (the backend's PostLink), so the program sees link events on its one thread, between
// its other events.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace forms {

struct LinkEvent {
  enum class Kind { Opened, Message, Closed };
  Kind kind = Kind::Closed;
  std::string text;  // Message: the frame; Closed: the reason, as far as the platform tells it
};

// Thread-safe: hands the event to the program's loop.
using LinkPost = std::function<void(LinkEvent)>;

class MessageLink {
 public:
  virtual ~MessageLink() = default;
  // Queues a text frame; never blocks, frames go out in the order they were sent. Frames sent before
  // the link opened go out once it has; frames sent after it closed are dropped.
  virtual void Send(std::string frame) = 0;
  // Closes the link; no event is posted after Close returns. The program closes its link only when the
  // player leaves (it ends, or the room is over): an open link closes with code 1000 and reason "left",
  // which ends the room for the other player at once; a link that drops otherwise keeps the seat 30 s.
  virtual void Close() = 0;
};

// Opens a link to `url` (ws://host:port/path; the caller maps a shared http:// link to ws://). Returns at
// once: Opened, Message and finally Closed arrive through `post` (a link that cannot connect posts Closed
// alone). One implementation a platform.
std::unique_ptr<MessageLink> OpenMessageLink(const std::string& url, LinkPost post);

}  // namespace forms
