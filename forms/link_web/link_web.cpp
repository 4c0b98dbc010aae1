// The message link of a page's program: the browser's own WebSocket (emscripten's websocket.h, linked with
// -lwebsocket.js), on the page's one thread. Its events come as the browser's callbacks, between the
// program's steps (while it waits, suspended), and go on to the program through LinkPost as they come.
// Frames sent while the socket still connects wait in the link and go out, in order, once it is open.
// The page's WebSocket goes to ws:// or wss:// alike: the browser speaks TLS where the address asks.
#include <emscripten/emscripten.h>
#include <emscripten/websocket.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>

#include "forms/core/message_link.h"

namespace forms {
namespace {

class WebLink final : public MessageLink {
 public:
  WebLink(const std::string& url, LinkPost post) : post_(std::move(post)) {
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url.c_str();
    attributes.createOnMainThread = EM_TRUE;
    socket_ = emscripten_websocket_new(&attributes);
    if (socket_ <= 0) {
      socket_ = 0;
      // Not from inside OpenMessageLink: the program hears it from its loop, as a failed connection,
      // unless it closed the link first (the notice outlives the link, and finds it silenced).
      emscripten_async_call(&WebLink::Refused, new RefusedNotice{post_, alive_}, 0);
      return;
    }
    emscripten_websocket_set_onopen_callback(socket_, this, &WebLink::Opened);
    emscripten_websocket_set_onmessage_callback(socket_, this, &WebLink::Message);
    emscripten_websocket_set_onclose_callback(socket_, this, &WebLink::ClosedBy);
  }

  ~WebLink() override { Close(); }

  void Send(std::string frame) override {
    if (closed_) return;
    if (!open_) {
      waiting_.push_back(std::move(frame));
      return;
    }
    emscripten_websocket_send_utf8_text(socket_, frame.c_str());
  }

  void Close() override {
    closed_ = true;
    *alive_ = false;
    waiting_.clear();
    if (socket_ > 0) {
      // delete takes the callbacks off the socket first: nothing is posted after this.
      EMSCRIPTEN_WEBSOCKET_T socket = socket_;
      socket_ = 0;
      // The player leaves (the page ends, or the room is over): the server ends the room for the other.
      emscripten_websocket_close(socket, 1000, "left");
      emscripten_websocket_delete(socket);
    }
  }

 private:
  struct RefusedNotice {
    LinkPost post;
    std::shared_ptr<bool> alive;
  };
  static void Refused(void* data) {
    std::unique_ptr<RefusedNotice> notice(static_cast<RefusedNotice*>(data));
    if (*notice->alive) notice->post(LinkEvent{LinkEvent::Kind::Closed, "the address was refused"});
  }

  static EM_BOOL Opened(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    auto* link = static_cast<WebLink*>(self);
    if (link->closed_) return EM_TRUE;
    link->open_ = true;
    link->post_(LinkEvent{LinkEvent::Kind::Opened, {}});
    // The program may have closed the link in answer to the event.
    while (!link->closed_ && !link->waiting_.empty()) {
      std::string frame = std::move(link->waiting_.front());
      link->waiting_.pop_front();
      emscripten_websocket_send_utf8_text(link->socket_, frame.c_str());
    }
    return EM_TRUE;
  }

  static EM_BOOL Message(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
    auto* link = static_cast<WebLink*>(self);
    // Only text frames carry the games' messages; the text comes with its terminating zero.
    if (link->closed_ || !event->isText || event->numBytes == 0) return EM_TRUE;
    link->post_(LinkEvent{LinkEvent::Kind::Message,
                          std::string(reinterpret_cast<const char*>(event->data), event->numBytes - 1)});
    return EM_TRUE;
  }

  static EM_BOOL ClosedBy(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
    auto* link = static_cast<WebLink*>(self);
    if (link->closed_) return EM_TRUE;
    link->closed_ = true;
    link->open_ = false;
    link->waiting_.clear();
    std::string reason = event->reason[0] ? std::string(event->reason)
                                          : "closed (" + std::to_string(event->code) + ")";
    EMSCRIPTEN_WEBSOCKET_T socket = link->socket_;
    link->socket_ = 0;
    emscripten_websocket_delete(socket);
    link->post_(LinkEvent{LinkEvent::Kind::Closed, std::move(reason)});
    return EM_TRUE;
  }

  LinkPost post_;
  EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
  std::deque<std::string> waiting_;
  bool open_ = false;
  bool closed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

std::unique_ptr<MessageLink> OpenMessageLink(const std::string& url, LinkPost post) {
  return std::make_unique<WebLink>(url, std::move(post));
}

}  // namespace forms
