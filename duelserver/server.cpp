/*
 * Runs the HTTP and WebSocket server around a Core, which every session shares through shared_ptr
 * and which owns the acceptor, the lobby, the limits and the counters. Accept hands each new
 * socket either to a Refuser, when a connection limit is reached, or to an HttpSession. The
 * HttpSession serves the site's files and passes an accepted /ws upgrade to a WsSession with the
 * same id and connection slot. Frames read by a WsSession go to the lobby, and the Effects it
 * returns pass through Apply, which queues frames, closes sockets, counts rooms and re-arms the
 * one deadline timer.
 */
#include "duelserver/server.h"

#include <sys/resource.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "duelserver/static_files.h"
#include "netplay/lobby.h"
#include "netplay/protocol.h"

namespace duelserver {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

// Request headers over this size fail the parse and are answered 400 bad-request.
constexpr size_t kHeaderLimit = 8192;
// Frames declaring more than this are refused by Beast itself from their header (close 1009 without an
// answer); larger than the protocol's limit but up to this, the lobby answers "too-big" before closing.
constexpr size_t kFrameBackstop = 64 * 1024;
// Log allows kLogLinesPerWindow lines in each kLogWindow. Further lines are only counted, and the
// count is reported when the next window opens.
constexpr auto kLogWindow = std::chrono::seconds(1);
constexpr unsigned kLogLinesPerWindow = 50;

// Text from outside (an Origin) or a reason, fit for a log line or a JSON key: printable ASCII, no quotes.
std::string Printable(std::string_view text, size_t max = 80) {
  std::string out;
  // Each byte outside 0x20 to 0x7e, and each quote or backslash, becomes '?', then text beyond max
  // is cut and gets "..."; for example a"b gives a?b.
  for (char c : text.substr(0, max)) out += (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? c : '?';
  if (text.size() > max) out += "...";
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string AddressText(const tcp::endpoint& endpoint) {
  net::ip::address address = endpoint.address();
  // IPv4 clients of a dual-stack listener arrive as v4-mapped IPv6 addresses. Writing them back as
  // plain IPv4 text keeps one client under one key in per_address_ and in the log.
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6());
  return address.to_string();
}

}  // namespace

// Holds all the state the sessions share. Sessions keep it alive through shared_ptr, directly or
// through their Slot, so it outlives Server while any handler is pending.
class Server::Core : public std::enable_shared_from_this<Server::Core> {
 public:
  Core(net::io_context& io, Options options);

  class HttpSession;
  class WsSession;
  class Refuser;

  // One open connection, counted against its address and the total while it lives.
  class Slot {
   public:
    // The counts rise here and fall in the destructor, so a connection is counted exactly while
    // one Slot for it exists. connections_peak is updated at the same moment.
    Slot(std::shared_ptr<Core> core, std::string address) : core_(std::move(core)), address_(std::move(address)) {
      ++core_->connections_;
      ++core_->per_address_[address_];
      core_->figures_.connections_peak = std::max(core_->figures_.connections_peak, core_->connections_);
    }
    ~Slot() {
      // A moved-from Slot has a null core_ and uncounts nothing. This lets the count pass from an
      // HttpSession to its WsSession with no gap and no double decrement.
      if (!core_) return;
      --core_->connections_;
      auto it = core_->per_address_.find(address_);
      // The entry exists because the constructor incremented it. It is erased at zero, so
      // per_address_ holds only addresses with open connections.
      if (--it->second == 0) core_->per_address_.erase(it);
    }
    Slot(Slot&& other) noexcept : core_(std::move(other.core_)), address_(std::move(other.address_)) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    Slot& operator=(Slot&&) = delete;
    const std::string& address() const { return address_; }
    Core& core() const { return *core_; }

   private:
    std::shared_ptr<Core> core_;
    std::string address_;
  };

  void Accept();
  void Stop();
  std::string StatsJson() const;
  void Log(const std::string& line);
  void Refused(const std::string& address, const std::string& reason, const std::string& detail = {});

  // Milliseconds since the steady clock's epoch. ArmTimer converts the lobby's deadlines, which
  // use this same scale, back into steady_clock time points.
  uint64_t NowMs() const {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
  // The lobby's effects carried out: frames queued, connections closed, rooms counted, the timer re-armed.
  void Apply(netplay::Lobby::Effects effects, size_t rooms_before, std::string_view address);
  void ArmTimer();

  net::io_context& io_;
  Options options_;
  // Set only when --site is given; without it, every plain GET is answered not-found.
  std::optional<std::string> root_;
  netplay::Lobby lobby_;
  tcp::acceptor acceptor_;
  net::steady_timer timer_;
  // The deadline the timer currently waits for; reset when the timer fires.
  std::optional<uint64_t> armed_;
  net::steady_timer stop_timer_;
  bool stopping_ = false;
  uint64_t next_id_ = 1;
  size_t connections_ = 0;
  std::unordered_map<std::string, size_t> per_address_;
  // Holds only WebSockets whose handshake succeeded, keyed by the id the lobby knows them by. The
  // weak pointers let a session be destroyed without the map keeping it alive.
  std::unordered_map<uint64_t, std::weak_ptr<WsSession>> sockets_;
  // HTTP sessions not yet upgraded, kept so that Stop can shut them.
  std::unordered_map<uint64_t, std::weak_ptr<HttpSession>> requests_;
  std::function<void(const std::string&)> log_;
  std::chrono::steady_clock::time_point log_window_{};
  unsigned log_lines_ = 0;
  uint64_t log_suppressed_ = 0;

  struct Figures {
    uint64_t rooms_created = 0, rooms_ended = 0;
    size_t rooms_peak = 0, connections_peak = 0, websockets = 0, websockets_peak = 0;
    uint64_t connections_accepted = 0, frames_in = 0, frames_out = 0;
    std::map<std::string, uint64_t> refusals;  // by the server: limits, Origin, paths, frames
    std::map<std::string, uint64_t> closes;    // by the lobby, with its reason
  } figures_;
};

namespace {

netplay::Lobby::Limits LobbyLimits(const Options& options) {
  netplay::Lobby::Limits limits;
  limits.max_rooms = options.max_rooms;
  limits.rooms_per_address_per_minute = options.rooms_per_minute;
  return limits;
}

}  // namespace

Server::Core::Core(net::io_context& io, Options options)
    : io_(io),
      options_(std::move(options)),
      lobby_(LobbyLimits(options_)),
      acceptor_(io),
      timer_(io),
      stop_timer_(io),
      log_([](const std::string& line) { std::fprintf(stderr, "duelserver: %s\n", line.c_str()); }) {
  // The site folder is resolved once, here; a --site that is not a folder ends construction with
  // an exception.
  if (!options_.site.empty()) {
    root_ = CanonicalRoot(options_.site);
    if (!root_) throw std::runtime_error("the site folder " + options_.site + " is not a folder");
  }
  beast::error_code ec;
  const auto address = net::ip::make_address(options_.listen, ec);
  if (ec) throw std::runtime_error("bad listen address " + options_.listen + ": " + ec.message());
  const tcp::endpoint endpoint(address, options_.port);
  acceptor_.open(endpoint.protocol(), ec);
  // reuse_address lets a restarted server bind a port whose old connections still linger. Each
  // step runs only if the previous one succeeded, and the first error is thrown with the address
  // and port.
  if (!ec) acceptor_.set_option(net::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(net::socket_base::max_listen_connections, ec);
  if (ec)
    throw std::runtime_error("cannot listen on " + options_.listen + " port " + std::to_string(options_.port) +
                             ": " + ec.message());
}

void Server::Core::Log(const std::string& line) {
  // At most kLogLinesPerWindow lines a second, so that a flood of refusals cannot flood the log.
  const auto now = std::chrono::steady_clock::now();
  // The window restarts at the first line after a second has passed, and the count of lines
  // dropped in the old window is logged before that line.
  if (now - log_window_ >= kLogWindow) {
    if (log_suppressed_ > 0) log_(std::to_string(log_suppressed_) + " log lines left out");
    log_window_ = now;
    log_lines_ = 0;
    log_suppressed_ = 0;
  }
  if (log_lines_ >= kLogLinesPerWindow) {
    ++log_suppressed_;
    return;
  }
  ++log_lines_;
  log_(line);
}

void Server::Core::Refused(const std::string& address, const std::string& reason, const std::string& detail) {
  // Each refusal is counted by reason even when its log line is suppressed.
  ++figures_.refusals[reason];
  Log("refused " + address + ": " + reason + (detail.empty() ? "" : " (" + detail + ")"));
}

// A connection over a limit: a one-line answer saying why, then closed.
class Server::Core::Refuser : public std::enable_shared_from_this<Refuser> {
 public:
  // Answers 503 with the reason as plain text. The timeout bounds the write to a client that does
  // not read.
  Refuser(tcp::socket socket, std::string reason, std::chrono::milliseconds timeout)
      : stream_(std::move(socket)) {
    response_.result(http::status::service_unavailable);
    response_.set(http::field::server, "duelserver");
    response_.set(http::field::content_type, "text/plain; charset=utf-8");
    response_.set(http::field::connection, "close");
    response_.body() = std::move(reason) + "\n";
    response_.prepare_payload();
    stream_.expires_after(timeout);
  }
  void Run() {
    http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code, size_t) {
      beast::error_code ignored;
      // Only the sending side is shut, so the client can still read the answer. The socket closes
      // when this handler, the last owner, releases the Refuser.
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    });
  }

 private:
  beast::tcp_stream stream_;
  http::response<http::string_body> response_;
};

// One player's WebSocket.
class Server::Core::WsSession : public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(beast::tcp_stream stream, Slot slot, uint64_t id) : ws_(std::move(stream)), slot_(std::move(slot)), id_(id) {}

  void Run(http::request<http::empty_body> request) {
    Core& core = slot_.core();
    // Beast's WebSocket timeouts replace the tcp_stream's own. The handshake timeout bounds the
    // upgrade answer and the close, and with the keep-alive flag an idle peer is pinged, then
    // dropped if it stays silent.
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout timeout{core.options_.handshake_timeout, core.options_.idle_timeout, true};
    ws_.set_option(timeout);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& response) { response.set(http::field::server, "duelserver"); }));
    // A frame declaring more than kFrameBackstop fails the read. With auto_fragment off, each
    // queued text goes out as a single frame.
    ws_.read_message_max(kFrameBackstop);
    ws_.auto_fragment(false);
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) { self->OnAccept(ec); });
  }

  void Send(const std::string& text) {
    // Once the session is closing or gone, nothing more is queued. frames_out counts frames
    // queued, not frames delivered.
    if (closing_ || gone_) return;
    Core& core = slot_.core();
    // With the default of 256, a 257th frame waiting for one client drops the connection instead
    // of growing the queue.
    if (queue_.size() >= core.options_.write_queue_frames) {
      // A client that does not read: its frames would pile up here without end.
      core.Refused(slot_.address(), "slow-reader");
      Drop();
      return;
    }
    queue_.push_back(text);
    ++core.figures_.frames_out;
    if (!writing_) Write();
  }

  // Sends what is queued, then closes with the code and reason.
  void Close(uint16_t code, std::string reason) {
    if (closing_ || gone_) return;
    // A close frame's reason holds at most 123 bytes.
    closing_ = websocket::close_reason(static_cast<websocket::close_code>(code),
                                       beast::string_view(reason).substr(0, 120));
    if (!writing_) DoClose();
  }

  const std::string& address() const { return slot_.address(); }

  // Closes the socket at once. A pending read then fails, and that failure leads to Gone.
  void Drop() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
  }

 private:
  void OnAccept(beast::error_code ec) {
    Core& core = slot_.core();
    // A failed handshake, or a stop already under way, leaves the session unregistered, so Gone
    // never tells the lobby about a player it has not heard from.
    if (ec || core.stopping_) return;
    core.sockets_[id_] = weak_from_this();
    registered_ = true;
    core.figures_.websockets_peak = std::max(core.figures_.websockets_peak, ++core.figures_.websockets);
    Read();
  }

  void Read() {
    // Each read asks for just enough to pass kMaxMessageBytes by one byte. With M as that limit
    // and B bytes buffered, room is M + 1 - B, so the buffer holds at most M + 1 bytes, and
    // holding more than M proves the frame too big.
    const size_t room = netplay::kMaxMessageBytes + 1 - std::min(buffer_.size(), netplay::kMaxMessageBytes);
    ws_.async_read_some(buffer_, room,
                        [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    // A player whose screen ended on purpose says so in its close frame; any other end is a drop.
    if (ec == websocket::error::closed) {
      const websocket::close_reason& why = ws_.reason();
      return Gone(why.code == netplay::kCloseNormal &&
                  std::string_view(why.reason.data(), why.reason.size()) == netplay::kLeftReason);
    }
    if (ec) return Gone();
    if (closing_) {
      // The close is under way: what still arrives is discarded, and the read goes on until the
      // peer's close frame ends it.
      buffer_.clear();
      return Read();
    }
    // A frame larger than the protocol allows goes to the lobby as soon as it is known to be (the lobby
    // answers "too-big" and closes); the rest of it is never read into memory.
    const bool too_big = buffer_.size() > netplay::kMaxMessageBytes;
    // A frame that is unfinished and within the limit keeps reading into the same buffer.
    if (!too_big && !ws_.is_message_done()) return Read();
    Core& core = slot_.core();
    ++core.figures_.frames_in;
    // The room count before the lobby acts lets Apply tell rooms created from rooms ended.
    const size_t rooms = core.lobby_.Rooms();
    // A complete binary frame is reported without its bytes. An oversized frame is passed as text
    // whatever its type, holding only its first M + 1 bytes.
    if (!ws_.got_text() && !too_big) {
      core.Apply(core.lobby_.ReceivedBinary(id_, core.NowMs()), rooms, slot_.address());
    } else {
      const std::string frame = beast::buffers_to_string(buffer_.data());
      core.Apply(core.lobby_.Received(id_, slot_.address(), frame, core.NowMs()), rooms, slot_.address());
    }
    // Clearing the buffer after each frame keeps the room arithmetic in Read starting from zero.
    buffer_.clear();
    Read();
  }

  void Write() {
    writing_ = true;
    ws_.text(true);
    // Only the front of the queue is written, and it stays queued until OnWrite because the buffer
    // given to async_write points into it.
    ws_.async_write(net::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
      self->OnWrite(ec);
    });
  }

  void OnWrite(beast::error_code ec) {
    writing_ = false;
    // A failed write discards the queue and closes the socket, and the read side then ends the
    // session through Gone.
    if (ec) {
      queue_.clear();
      return Drop();
    }
    queue_.pop_front();
    if (!queue_.empty()) return Write();
    if (closing_) DoClose();
  }

  void DoClose() {
    writing_ = true;  // nothing more goes out
    ws_.async_close(*closing_, [self = shared_from_this()](beast::error_code) { self->Drop(); });
  }

  // The connection is over (closed, dropped, timed out): the lobby hears of it once, as the player's
  // leaving when `left`.
  void Gone(bool left = false) {
    // gone_ makes a second ending a no-op, such as a failed read after a drop, so the lobby hears
    // of each player only once.
    if (gone_) return;
    gone_ = true;
    if (!registered_) return;
    Core& core = slot_.core();
    // Leaving sockets_ first means the lobby's effects below are no longer delivered to this
    // session.
    core.sockets_.erase(id_);
    --core.figures_.websockets;
    if (core.stopping_ && core.sockets_.empty()) core.stop_timer_.cancel();  // the last player is told
    const size_t rooms = core.lobby_.Rooms();
    core.Apply(left ? core.lobby_.Left(id_, core.NowMs()) : core.lobby_.Disconnected(id_, core.NowMs()), rooms,
               slot_.address());
  }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  Slot slot_;
  uint64_t id_;
  std::deque<std::string> queue_;
  bool writing_ = false;
  bool registered_ = false;
  bool gone_ = false;
  std::optional<websocket::close_reason> closing_;
};

// One HTTP connection: the site's files, or the upgrade to a WebSocket at /ws.
class Server::Core::HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(tcp::socket socket, Slot slot, uint64_t id)
      : core_(slot.core().shared_from_this()), stream_(std::move(socket)), slot_(std::move(slot)), id_(id) {}

  void Run() {
    slot_.core().requests_[id_] = weak_from_this();
    Read();
  }

  void Stop() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.socket().close(ignored);
  }

  ~HttpSession() {
    auto& requests = core_->requests_;
    auto it = requests.find(id_);
    // When the destructor runs, this session's own weak pointer has already expired, so the check
    // matches its own entry. An upgraded session was already erased by OnRead.
    if (it != requests.end() && it->second.expired()) requests.erase(it);
  }

 private:
  void Read() {
    // A Beast parser serves one message, so each request on a kept-alive connection gets a fresh
    // one. body_limit 0 makes any request with a body fail and be answered bad-request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(0);
    // Each request gets the handshake timeout to arrive in full.
    stream_.expires_after(slot_.core().options_.handshake_timeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    // A client closing between requests, a timeout or Stop ends the connection without an answer.
    // Any other read error gets a 400, and the connection is then closed.
    if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted)
      return Stop();
    if (ec) return Answer(http::status::bad_request, "bad-request", false);
    http::request<http::empty_body> request = parser_->release();
    Core& core = slot_.core();
    const std::string_view target = request.target();
    // The query is cut off only for routing; ResolveFile still receives the full target.
    const std::string_view path = target.substr(0, target.find('?'));
    // An upgrade must be to /ws, while the server is not stopping, from an allowed Origin. A
    // refused upgrade is answered and the connection closed.
    if (websocket::is_upgrade(request)) {
      if (path != "/ws") return Answer(http::status::not_found, "not-found", false);
      if (core.stopping_) return Answer(http::status::service_unavailable, "server-stopping", false);
      if (auto refusal = OriginRefusal(request)) {
        core.Refused(slot_.address(), "origin-refused", "Origin: " + Printable(*refusal));
        return Answer(http::status::forbidden, "origin-refused", false);
      }
      // The id leaves requests_ before the stream and slot move to the WsSession, which keeps the
      // same id for the lobby.
      core.requests_.erase(id_);
      auto session = std::make_shared<WsSession>(std::move(stream_), std::move(slot_), id_);
      session->Run(std::move(request));
      return;
    }
    const bool keep = request.keep_alive();
    if (request.method() != http::verb::get && request.method() != http::verb::head)
      return Answer(http::status::method_not_allowed, "method-not-allowed", keep);
    if (path == "/ws") return Answer(http::status::upgrade_required, "websocket-only", keep);
    if (!core.root_) return Answer(http::status::not_found, "not-found", keep);
    // The client's Accept-Encoding is passed on, so the resolved file may be an encoded twin,
    // which SendFile labels with Content-Encoding.
    const Resolution found = ResolveFile(*core.root_, target, request[http::field::accept_encoding]);
    if (found.refusal == Refusal::BadPath) {
      ++core.figures_.refusals["bad-path"];
      return Answer(http::status::bad_request, "bad-path", keep);
    }
    if (found.refusal == Refusal::NotFound) return Answer(http::status::not_found, "not-found", keep);
    SendFile(request, found.file, keep);
  }

  // The Origin's refusal: nullopt when the page may open the WebSocket (no Origin, as desktop programs
  // send none; the server's own origin; an --origin), else the Origin refused.
  std::optional<std::string> OriginRefusal(const http::request<http::empty_body>& request) const {
    const auto found = request.find(http::field::origin);
    if (found == request.end()) return std::nullopt;
    const std::string origin = Lower(found->value());
    const std::string host = Lower(request[http::field::host]);
    if (!host.empty() && (origin == "http://" + host || origin == "https://" + host)) return std::nullopt;
    // --origin values were lowercased and stripped of trailing slashes by NormalizeOrigin, so
    // plain equality is enough.
    for (const std::string& allowed : slot_.core().options_.origins)
      if (origin == allowed) return std::nullopt;
    return origin;
  }

  template <typename Body>
  void Write(std::shared_ptr<http::response<Body>> response, bool keep) {
    response->keep_alive(keep);
    stream_.expires_after(slot_.core().options_.handshake_timeout);
    // Capturing the response keeps it alive until the write ends. After a kept-alive answer the
    // next request is read; otherwise the connection is shut.
    http::async_write(stream_, *response, [self = shared_from_this(), response, keep](beast::error_code ec, size_t) {
      if (ec || !keep) return self->Stop();
      self->Read();
    });
  }

  void Answer(http::status status, std::string_view reason, bool keep) {
    // 11 is Beast's encoding of HTTP/1.1.
    auto response = std::make_shared<http::response<http::string_body>>(status, 11);
    response->set(http::field::server, "duelserver");
    response->set(http::field::content_type, "text/plain; charset=utf-8");
    response->set(http::field::cache_control, "no-cache");
    response->body() = std::string(reason) + "\n";
    response->prepare_payload();
    Write(std::move(response), keep);
  }

  template <typename Response>
  void SetFileHeaders(Response& response, const ResolvedFile& file) {
    response.set(http::field::server, "duelserver");
    response.set(http::field::cache_control, "no-cache");
    response.set(http::field::etag, file.etag);
    response.set(http::field::last_modified, file.last_modified);
    // Vary is set only when the file has encoded twins, since only then does the answer depend on
    // Accept-Encoding.
    if (file.has_twins) response.set(http::field::vary, "Accept-Encoding");
  }

  void SendFile(const http::request<http::empty_body>& request, const ResolvedFile& file, bool keep) {
    const std::string_view asked = request[http::field::if_none_match];
    // If-None-Match is split at commas and each tag trimmed of spaces. Any tag equal to the file's
    // ETag gets a 304 with the file's headers and no body.
    for (size_t start = 0; start < asked.size();) {
      const size_t comma = std::min(asked.find(',', start), asked.size());
      std::string_view tag = asked.substr(start, comma - start);
      while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
      while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
      if (tag == file.etag) {
        auto response = std::make_shared<http::response<http::empty_body>>(http::status::not_modified, 11);
        SetFileHeaders(*response, file);
        return Write(std::move(response), keep);
      }
      start = comma + 1;
    }
    http::file_body::value_type body;
    beast::error_code ec;
    // The file is opened only now, so a file removed after resolving is answered not-found. Its
    // size becomes Content-Length.
    body.open(file.path.c_str(), beast::file_mode::scan, ec);
    if (ec) return Answer(http::status::not_found, "not-found", keep);
    const uint64_t size = body.size();
    auto response = std::make_shared<http::response<http::file_body>>(
        std::piecewise_construct, std::make_tuple(std::move(body)), std::make_tuple(http::status::ok, 11));
    SetFileHeaders(*response, file);
    response->set(http::field::content_type, file.content_type);
    if (!file.encoding.empty()) response->set(http::field::content_encoding, file.encoding);
    response->content_length(size);
    // HEAD gets an empty-body response carrying a copy of every header, Content-Length included,
    // so the client sees the size a GET would send.
    if (request.method() == http::verb::head) {
      auto head = std::make_shared<http::response<http::empty_body>>(http::status::ok, 11);
      for (const auto& field : *response) head->set(field.name_string(), field.value());
      return Write(std::move(head), keep);
    }
    Write(std::move(response), keep);
  }

  std::shared_ptr<Core> core_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  Slot slot_;
  uint64_t id_;
};

void Server::Core::Accept() {
  acceptor_.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
    // Once stopping, or after the acceptor is closed, no new accept is posted and the loop ends.
    // Otherwise an accept error is skipped and the next accept posted.
    if (self->stopping_ || !self->acceptor_.is_open()) return;
    if (!ec) {
      ++self->figures_.connections_accepted;
      beast::error_code peer_error;
      const tcp::endpoint peer = socket.remote_endpoint(peer_error);
      if (!peer_error) {
        const std::string address = AddressText(peer);
        const auto it = self->per_address_.find(address);
        std::string refusal;
        // Limits compare against live connections. With --max-per-address 32, a 33rd connection
        // from an address while 32 are open is refused.
        if (self->connections_ >= self->options_.max_connections)
          refusal = "server-full";
        else if (it != self->per_address_.end() && it->second >= self->options_.max_per_address)
          refusal = "too-many-connections";
        // Frames go out as they are made (a close right after an answer, a result to both players): no
        // waiting for the peer's acknowledgement of the previous small segment.
        socket.set_option(tcp::no_delay(true), peer_error);
        if (!refusal.empty()) {
          self->Refused(address, refusal);
          // A refused connection gets no Slot, so it counts against no limit while its answer is
          // written.
          std::make_shared<Refuser>(std::move(socket), refusal, self->options_.handshake_timeout)->Run();
        } else {
          // Ids start at 1 and only grow; the same id later names the player's WebSocket in
          // sockets_ and in the lobby.
          const uint64_t id = self->next_id_++;
          std::make_shared<HttpSession>(std::move(socket), Slot(self, address), id)->Run();
        }
      }
    }
    self->Accept();
  });
}

void Server::Core::Apply(netplay::Lobby::Effects effects, size_t rooms_before, std::string_view address) {
  std::string ended_reason;
  for (const auto& out : effects.send) {
    // The reason from the first room-ended message among the sends is kept only for the log line
    // below. The substring test avoids parsing every outgoing frame.
    if (out.text.find("room-ended") != std::string::npos && ended_reason.empty()) {
      std::string reason;
      if (const auto message = netplay::ParseMessage(out.text, &reason); message && message->type == "room-ended")
        if (const std::string* text = message->Text("reason")) ended_reason = *text;
    }
    const auto it = sockets_.find(out.to);
    // Effects addressed to a connection no longer registered are skipped.
    if (it == sockets_.end()) continue;
    if (auto session = it->second.lock()) session->Send(out.text);
  }
  for (const auto& close : effects.close) {
    const auto it = sockets_.find(close.who);
    if (it == sockets_.end()) continue;
    if (auto session = it->second.lock()) {
      ++figures_.closes[close.reason];
      Log("closed a connection from " + session->address() + ": " + Printable(close.reason));
      session->Close(close.code, close.reason);
    }
  }
  const size_t rooms = lobby_.Rooms();
  // Rooms are counted from the change in the lobby's total: a rise is counted as rooms created, a
  // fall as rooms ended.
  if (rooms > rooms_before) {
    figures_.rooms_created += rooms - rooms_before;
    figures_.rooms_peak = std::max(figures_.rooms_peak, rooms);
    Log("room created by " + std::string(address) + " (rooms: " + std::to_string(rooms) + ")");
  } else if (rooms < rooms_before) {
    figures_.rooms_ended += rooms_before - rooms;
    Log("room ended" + (ended_reason.empty() ? std::string() : ": " + Printable(ended_reason)) +
        " (rooms: " + std::to_string(rooms) + ")");
  }
  ArmTimer();
}

void Server::Core::ArmTimer() {
  if (stopping_) return;
  const std::optional<uint64_t> next = lobby_.NextDeadline();
  // One timer serves every deadline and is re-armed only for an earlier one. Armed at 5000 ms and
  // given 3000, it moves to 3000; given 7000, it stays.
  if (!next || (armed_ && *armed_ <= *next)) return;
  armed_ = next;
  // A new expiry cancels the pending wait, whose handler then sees operation_aborted and leaves
  // armed_ to the new wait.
  timer_.expires_at(std::chrono::steady_clock::time_point(std::chrono::milliseconds(*next)));
  timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (ec == net::error::operation_aborted || self->stopping_) return;
    self->armed_.reset();
    const size_t rooms = self->lobby_.Rooms();
    // "-" stands for the address in the log line, since no connection caused this call.
    self->Apply(self->lobby_.Advance(self->NowMs()), rooms, "-");
  });
}

void Server::Core::Stop() {
  if (stopping_) return;
  // Set first, so that sessions closing below see it and do not register, and ArmTimer arms
  // nothing.
  stopping_ = true;
  beast::error_code ignored;
  acceptor_.close(ignored);
  timer_.cancel();
  Log("stopping: telling " + std::to_string(sockets_.size()) + " players");
  for (auto& [id, weak] : sockets_)
    if (auto session = weak.lock()) session->Close(websocket::close_code::going_away, "server-stopping");
  for (auto& [id, weak] : requests_)
    if (auto session = weak.lock()) session->Stop();
  requests_.clear();
  // With no WebSocket open, nothing is left to wait for.
  if (sockets_.empty()) return;
  // Players that do not answer the close are dropped after the handshake timeout by Beast; this is the
  // last word for everything else.
  stop_timer_.expires_after(options_.handshake_timeout + std::chrono::seconds(1));
  stop_timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
    // Gone cancels this timer when the last player leaves, so the drop runs only while some
    // remain.
    if (ec) return;
    for (auto& [id, weak] : self->sockets_)
      if (auto session = weak.lock()) session->Drop();
  });
}

std::string Server::Core::StatsJson() const {
  struct rusage usage {};
  // ru_maxrss is the peak resident size, which Linux reports in kilobytes.
  getrusage(RUSAGE_SELF, &usage);
  std::string out = "{";
  const auto add = [&out](std::string_view key, uint64_t value) {
    // Each entry ends with a comma, and the refusals map follows the last one, so the object stays
    // valid JSON.
    out += "\"" + std::string(key) + "\":" + std::to_string(value) + ",";
  };
  add("rooms", lobby_.Rooms());
  add("players", lobby_.Players());
  add("rooms_created", figures_.rooms_created);
  add("rooms_ended", figures_.rooms_ended);
  add("rooms_peak", figures_.rooms_peak);
  add("connections", connections_);
  add("connections_peak", figures_.connections_peak);
  add("connections_accepted", figures_.connections_accepted);
  add("websockets", figures_.websockets);
  add("websockets_peak", figures_.websockets_peak);
  add("frames_in", figures_.frames_in);
  add("frames_out", figures_.frames_out);
  add("peak_rss_kib", static_cast<uint64_t>(usage.ru_maxrss));
  const auto add_map = [&out](std::string_view key, const std::map<std::string, uint64_t>& counts) {
    out += "\"" + std::string(key) + "\":{";
    bool first = true;
    for (const auto& [reason, count] : counts) {
      if (!first) out += ",";
      first = false;
      // Printable with 40 as its limit keeps the keys short and free of quotes and backslashes.
      out += "\"" + Printable(reason, 40) + "\":" + std::to_string(count);
    }
    out += "}";
  };
  add_map("refusals", figures_.refusals);
  out += ",";
  add_map("closes", figures_.closes);
  return out + "}";
}

Server::Server(net::io_context& io, Options options) : core_(std::make_shared<Core>(io, std::move(options))) {}

Server::~Server() {
  beast::error_code ignored;
  // Closing the acceptor ends the accept loop. The Core itself lives on while any session or
  // handler still holds it.
  core_->acceptor_.close(ignored);
}

// With --port 0, this is the port the system picked at bind time.
uint16_t Server::port() const { return core_->acceptor_.local_endpoint().port(); }
void Server::Start() { core_->Accept(); }
void Server::Stop() { core_->Stop(); }
std::string Server::StatsJson() const { return core_->StatsJson(); }
void Server::SetLog(std::function<void(const std::string&)> log) { core_->log_ = std::move(log); }

}  // namespace duelserver
