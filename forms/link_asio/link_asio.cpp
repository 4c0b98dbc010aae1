// The message link of Linux builds: a WebSocket client (ws:// only; TLS is a reverse proxy's) on
// Boost.Beast and Asio, used header-only.
//
// Each link owns one thread, started when the link is opened and joined when it is closed, which runs the
// link's io_context: it resolves, connects, upgrades, then keeps one read outstanding and writes the
// queued frames one at a time. The thread sleeps in the io_context between network events, so an open
// link costs nothing while nothing arrives; a program that opens no link starts no thread. Send hands the
// frame to the thread (asio::post, thread-safe) and returns at once. Events go to the program through
// LinkPost, from the thread, until Close silences the link: Close asks for a closing handshake, waits for
// it a short while, and joins the thread, so no event follows its return.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "forms/core/message_link.h"
#include "forms/core/ws_url.h"

namespace forms {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// How long the steps before a link is open may take, how long Close waits for the server's answer to the
// closing handshake, and the largest frame taken from the server (the games' frames are far smaller).
constexpr auto kConnectTimeout = std::chrono::seconds(10);
constexpr auto kCloseWait = std::chrono::seconds(1);
// The program closes its link only when the player leaves (the program ends, or the room is over): the
// close frame says so, and the server ends the room for the other player at once.
constexpr const char* kLeftReason = "left";
constexpr size_t kMaxFrameBytes = 64 * 1024;

class AsioLink final : public MessageLink {
 public:
  AsioLink(WsUrl url, LinkPost post)
      : url_(std::move(url)), post_(std::move(post)), resolver_(io_), ws_(io_) {
    Start();
    thread_ = std::thread([this] { io_.run(); });
  }

  ~AsioLink() override { Close(); }

  void Send(std::string frame) override {
    asio::post(io_, [this, frame = std::move(frame)]() mutable {
      if (closing_ || failed_) return;
      queue_.push_back(std::move(frame));
      if (open_) WriteNext();
    });
  }

  void Close() override {
    {
      std::lock_guard<std::mutex> lock(post_mutex_);
      silenced_ = true;
    }
    if (!thread_.joinable()) return;
    asio::post(io_, [this] { BeginClose(); });
    thread_.join();
  }

 private:
  // Hands `event` to the program unless the link was closed by the program.
  void Post(LinkEvent::Kind kind, std::string text = {}) {
    std::lock_guard<std::mutex> lock(post_mutex_);
    if (!silenced_) post_(LinkEvent{kind, std::move(text)});
  }

  // The link is over: the program hears why, once, and the thread runs out of work.
  void Fail(const std::string& reason) {
    if (failed_) return;
    failed_ = true;
    open_ = false;
    queue_.clear();
    error_code ignored;
    resolver_.cancel();
    beast::get_lowest_layer(ws_).socket().close(ignored);
    Post(LinkEvent::Kind::Closed, reason);
    // Whatever is still pending (a timer of the stream's) is dropped with the io_context: the thread
    // ends now.
    io_.stop();
  }

  void Start() {
    resolver_.async_resolve(url_.host, url_.port, [this](error_code ec, tcp::resolver::results_type found) {
      if (ec) return Fail(ec.message());
      beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
      beast::get_lowest_layer(ws_).async_connect(found, [this](error_code ec, const tcp::endpoint&) {
        if (ec) return Fail(ec.message());
        Upgrade();
      });
    });
  }

  void Upgrade() {
    auto& tcp_stream = beast::get_lowest_layer(ws_);
    tcp_stream.expires_never();
    error_code ignored;
    tcp_stream.socket().set_option(tcp::no_delay(true), ignored);
    // The stream's own timeouts from now on: the upgrade within kConnectTimeout; a server silent for 30 s
    // is pinged, and one silent for 30 s more is given up (a vanished server is noticed, a quiet one is
    // not woken more than twice a minute).
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = kConnectTimeout;
    timeouts.idle_timeout = std::chrono::seconds(60);
    timeouts.keep_alive_pings = true;
    ws_.set_option(timeouts);
    ws_.read_message_max(kMaxFrameBytes);
    ws_.text(true);
    std::string host = url_.host.find(':') != std::string::npos ? "[" + url_.host + "]" : url_.host;
    ws_.async_handshake(host + ":" + url_.port, url_.target, [this](error_code ec) {
      if (ec) return Fail(ec.message());
      if (closing_) return BeginClose();
      open_ = true;
      Post(LinkEvent::Kind::Opened);
      Read();
      WriteNext();
    });
  }

  void Read() {
    ws_.async_read(buffer_, [this](error_code ec, size_t) {
      if (ec) {
        if (closing_) return;  // our own close: the handshake's handler ends the link
        std::string reason = ec.message();
        if (ec == websocket::error::closed) {
          const auto& why = ws_.reason();
          reason = why.reason.empty() ? "closed (" + std::to_string(why.code) + ")" : std::string(why.reason.data(), why.reason.size());
        }
        return Fail(reason);
      }
      std::string frame = beast::buffers_to_string(buffer_.data());
      buffer_.consume(buffer_.size());
      // Only text frames carry the games' messages; anything else is passed over.
      if (ws_.got_text()) Post(LinkEvent::Kind::Message, std::move(frame));
      Read();
    });
  }

  void WriteNext() {
    if (writing_ || queue_.empty() || !open_ || closing_) return;
    writing_ = true;
    ws_.async_write(asio::buffer(queue_.front()), [this](error_code ec, size_t) {
      writing_ = false;
      if (ec) return Fail(ec.message());
      queue_.pop_front();
      if (closing_) return BeginClose();
      WriteNext();
    });
  }

  // The program closes the link: a closing handshake when it is open (after the write under way), cut
  // short after kCloseWait; otherwise the steps under way are cancelled.
  void BeginClose() {
    closing_ = true;
    if (failed_ || close_sent_) return;
    if (!open_) return Fail("closed");
    if (writing_) return;  // the write's handler comes back here
    close_sent_ = true;
    close_timer_.emplace(io_);
    close_timer_->expires_after(kCloseWait);
    close_timer_->async_wait([this](error_code ec) {
      if (!ec) Fail("closed");
    });
    ws_.async_close(websocket::close_reason(websocket::close_code::normal, kLeftReason), [this](error_code) {
      close_timer_->cancel();
      Fail("closed");
    });
  }

  WsUrl url_;
  LinkPost post_;
  std::mutex post_mutex_;
  bool silenced_ = false;  // under post_mutex_

  asio::io_context io_;
  tcp::resolver resolver_;
  websocket::stream<beast::tcp_stream> ws_;
  std::optional<asio::steady_timer> close_timer_;
  beast::flat_buffer buffer_;
  // The thread's own state, touched by the io_context's handlers only.
  std::deque<std::string> queue_;
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool close_sent_ = false;
  bool failed_ = false;
  std::thread thread_;
};

// A link that could not even start (an address it cannot read): Closed from its own short thread, as a
// link that cannot connect posts it, never from inside OpenMessageLink.
class RefusedLink final : public MessageLink {
 public:
  RefusedLink(std::string reason, LinkPost post)
      : thread_([this, reason = std::move(reason), post = std::move(post)] {
          std::lock_guard<std::mutex> lock(mutex_);
          if (!silenced_) post(LinkEvent{LinkEvent::Kind::Closed, reason});
        }) {}
  ~RefusedLink() override { Close(); }
  void Send(std::string) override {}
  void Close() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      silenced_ = true;
    }
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex mutex_;
  bool silenced_ = false;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<MessageLink> OpenMessageLink(const std::string& url, LinkPost post) {
  std::string reason;
  if (std::optional<WsUrl> parsed = ParseWsUrl(url, &reason)) {
    return std::make_unique<AsioLink>(std::move(*parsed), std::move(post));
  }
  return std::make_unique<RefusedLink>(std::move(reason), std::move(post));
}

}  // namespace forms
