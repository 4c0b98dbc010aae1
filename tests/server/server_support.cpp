/*
 * Runs the server under test on a thread of its own and wraps asynchronous Beast I/O in blocking
 * helpers with time limits. RunningServer owns an io_context that only its thread runs, so
 * anything the test thread asks of the server (stop, stats) is posted onto that context. Each
 * WsClient has a private io_context pumped only by the test thread: a read stays pending from the
 * handshake on, finished frames queue in frames_, and Read, ReadUntil, WaitClosed and Close run
 * that context until a frame, a close or the deadline. MakeOpening pairs with CommitMessage and
 * RevealMessage so a commit and its later reveal share one nonce.
 */
#include "server_support.h"

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket.hpp>

#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>

#include <gtest/gtest.h>

#include "netplay/commitment.h"

namespace servertest {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

tcp::endpoint Loopback(uint16_t port) { return {net::ip::make_address("127.0.0.1"), port}; }

// ASCII-only lowering, so HttpGet can key header names in lowercase; other bytes pass unchanged.
std::string Lowered(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

duelserver::Options RunningServer::Defaults() {
  duelserver::Options options;
  options.handshake_timeout = 2s;
  options.idle_timeout = 20s;
  return options;
}

RunningServer::RunningServer(duelserver::Options options) {
  // Forced over whatever the caller set: port 0 lets the system pick a free port, which is read
  // back before the thread starts, so port() needs no lock.
  options.listen = "127.0.0.1";
  options.port = 0;
  server_ = std::make_unique<duelserver::Server>(io_, std::move(options));
  // The callback runs on the server's thread while Log() copies on the test thread, hence the
  // mutex on both sides.
  server_->SetLog([this](const std::string& line) {
    std::lock_guard lock(log_mutex_);
    log_.push_back(line);
  });
  port_ = server_->port();
  // Start comes before run(), because io_context::run returns at once when no work is queued.
  server_->Start();
  thread_ = std::thread([this] { io_.run(); });
}

RunningServer::~RunningServer() { Stop(); }

void RunningServer::RequestStop() {
  // Posted so that Server::Stop runs on the io thread and never alongside one of its handlers.
  net::post(io_, [this] { server_->Stop(); });
}

void RunningServer::Stop() {
  // Once joined the thread is no longer joinable, so the destructor's call after an explicit Stop
  // does nothing.
  if (!thread_.joinable()) return;
  RequestStop();
  // The close handshakes end within the handshake timeout; the io_context is stopped after that anyway.
  auto done = std::async(std::launch::async, [this] { thread_.join(); });
  if (done.wait_for(10s) != std::future_status::ready) {
    ADD_FAILURE() << "the server did not stop within 10 s";
    // Forces run() to return so the join can finish even if connections still hold work.
    io_.stop();
    done.wait();
  }
}

std::string RunningServer::StatsJson() {
  // With the thread gone no handler can run, so the figures are read directly; otherwise they are
  // taken on the io thread and waited for.
  if (!thread_.joinable() || io_.stopped()) return server_->StatsJson();
  std::promise<std::string> figures;
  auto taken = figures.get_future();
  net::post(io_, [&] { figures.set_value(server_->StatsJson()); });
  if (taken.wait_for(5s) != std::future_status::ready) {
    ADD_FAILURE() << "the server did not answer within 5 s";
    return {};
  }
  return taken.get();
}

std::vector<std::string> RunningServer::Log() {
  std::lock_guard lock(log_mutex_);
  return log_;
}

WsClient::WsClient(uint16_t port, std::optional<std::string> origin, std::string target) : ws_(io_) {
  beast::get_lowest_layer(ws_).connect(Loopback(port));
  beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
  // Each message one frame, however large, as a hostile client may send it.
  ws_.auto_fragment(false);
  ws_.set_option(websocket::stream_base::decorator([origin](websocket::request_type& request) {
    if (origin) request.set(http::field::origin, *origin);
  }));
  websocket::response_type response;
  beast::error_code ec;
  beast::get_lowest_layer(ws_).expires_after(5s);
  bool done = false;
  // The handshake is driven by running io_ until it completes or the 5 s expiry cancels it.
  ws_.async_handshake(response, "127.0.0.1:" + std::to_string(port), target, [&](beast::error_code e) {
    ec = e;
    done = true;
  });
  io_.run();
  // run() leaves the context stopped; without restart every later run_one_for would return at
  // once.
  io_.restart();
  beast::get_lowest_layer(ws_).expires_never();
  status_ = response.result_int();
  body_ = response.body();
  // Any failed or timed-out handshake counts as refused and closed, so later Sends do nothing.
  if (!done || ec) {
    refused_ = true;
    closed_ = true;
    return;
  }
  // Arms the read that stays pending for the client's whole life.
  ReadNext();
}

WsClient::~WsClient() {
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  // Closing the socket makes the pending read fail; running briefly lets its handler finish before
  // ws_ and buffer_ go.
  io_.run_for(1s);
}

void WsClient::ReadNext() {
  ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
    if (ec) {
      closed_ = true;
      // When the connection ends without a close frame (a reset), reason() keeps its default: code
      // 0 and empty text.
      close_code_ = ws_.reason().code;
      close_reason_ = std::string(ws_.reason().reason.data(), ws_.reason().reason.size());
      return;
    }
    frames_.push_back(beast::buffers_to_string(buffer_.data()));
    buffer_.clear();
    ReadNext();
  });
}

void WsClient::Send(const std::string& text) {
  if (closed_) return;
  beast::error_code ignored;
  // Set before each write because SendBinary switches the stream to binary; a failed write is
  // ignored and shows up later as a close on reading.
  ws_.text(true);
  ws_.write(net::buffer(text), ignored);
}

void WsClient::SendBinary(const std::string& bytes) {
  if (closed_) return;
  beast::error_code ignored;
  ws_.binary(true);
  ws_.write(net::buffer(bytes), ignored);
}

std::optional<std::string> WsClient::Read(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (frames_.empty() && !closed_) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= end) break;
    io_.run_one_for(end - now);
  }
  // Queued frames are still handed out after the close, since only an empty queue yields nullopt.
  if (frames_.empty()) return std::nullopt;
  std::string frame = std::move(frames_.front());
  frames_.pop_front();
  return frame;
}

std::optional<netplay::Message> WsClient::ReadMessage(std::chrono::milliseconds limit) {
  const auto frame = Read(limit);
  if (!frame) {
    ADD_FAILURE() << (closed_ ? "closed (" + std::to_string(close_code_) + " " + close_reason_ + ")"
                              : std::string("no frame in time"));
    return std::nullopt;
  }
  std::string reason;
  auto message = netplay::ParseMessage(*frame, &reason);
  if (!message) ADD_FAILURE() << "the server sent a frame that does not parse (" << reason << "): " << *frame;
  return message;
}

std::optional<netplay::Message> WsClient::ReadUntil(const std::string& type, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (true) {
    // The remaining time is recomputed each turn, so `limit` covers the whole search: with 10 s
    // and 3 s spent on skipped frames, the next Read gets 7 s.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left <= 0ms) break;
    const auto frame = Read(left);
    if (!frame) break;
    std::string reason;
    auto message = netplay::ParseMessage(*frame, &reason);
    // Frames that do not parse are kept in skipped_ like other types, never failing the test here.
    if (message && message->type == type) return message;
    skipped_.push_back(*frame);
  }
  ADD_FAILURE() << "no \"" << type << "\" message in time" << (closed_ ? " (closed: " + close_reason_ + ")" : "");
  return std::nullopt;
}

bool WsClient::WaitClosed(std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!closed_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left <= 0ms) return false;
    // Frames arriving before the close are kept, so a test can still inspect them.
    if (const auto frame = Read(left)) skipped_.push_back(*frame);
  }
  return true;
}

void WsClient::Close(uint16_t code, const std::string& reason) {
  if (closed_) return;
  bool done = false;
  ws_.async_close(websocket::close_reason(static_cast<websocket::close_code>(code), reason),
                  [&done](beast::error_code) { done = true; });
  // The pending read ends with the server's answering close frame.
  const auto end = std::chrono::steady_clock::now() + 2s;
  while ((!done || !closed_) && std::chrono::steady_clock::now() < end) io_.run_one_for(100ms);
  // Set even when the server never answered, so the client is treated as closed from here on.
  closed_ = true;
}

void WsClient::Drop() {
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
  beast::get_lowest_layer(ws_).socket().close(ignored);
  // Lets the pending read finish with its error; close_code_ then stays 0.
  io_.run_for(100ms);
  closed_ = true;
}

HttpAnswer HttpGet(uint16_t port, const std::string& target, const std::map<std::string, std::string>& headers,
                   const std::string& method) {
  HttpAnswer answer;
  net::io_context io;
  beast::tcp_stream stream(io);
  beast::error_code ec;
  stream.socket().connect(Loopback(port), ec);
  if (ec) return answer;
  http::request<http::empty_body> request(http::string_to_verb(method), target, 11);
  request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
  for (const auto& [name, value] : headers) request.set(name, value);
  http::response_parser<http::string_body> parser;
  // A HEAD response announces a length with no body; without skip the parser would wait for those
  // bytes.
  parser.skip(method == "HEAD");
  parser.body_limit(64 * 1024 * 1024);
  beast::flat_buffer buffer;
  stream.expires_after(5s);
  http::async_write(stream, request, [&](beast::error_code e, size_t) {
    if (e) return;
    // The read is chained inside the write's handler, so run() returns once both end or the 5 s
    // expiry fires.
    http::async_read(stream, buffer, parser, [&](beast::error_code, size_t) {});
  });
  io.run();
  if (!parser.is_header_done()) return answer;
  const auto& response = parser.get();
  answer.status = response.result_int();
  // A repeated header name keeps only its last value.
  for (const auto& field : response) answer.headers[Lowered(std::string(field.name_string()))] = std::string(field.value());
  answer.body = response.body();
  return answer;
}

TempFolder::TempFolder() {
  char pattern[] = "/tmp/duelserver-test-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  // mkdtemp creates the folder readable by its owner only.
  chmod(path_.c_str(), 0755);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Write(const std::string& relative, const std::string& content, std::optional<int64_t> mtime) const {
  const std::filesystem::path file = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
  chmod(file.c_str(), 0644);
  if (mtime) {
    struct timeval times[2] = {{static_cast<time_t>(*mtime), 0}, {static_cast<time_t>(*mtime), 0}};
    // Sets both access and modification time to `mtime` seconds.
    utimes(file.c_str(), times);
  }
}

Opening MakeOpening(const std::string& room, uint64_t game, netplay::Side side, netplay::Gesture gesture) {
  // A fresh nonce on each call, so two openings of the same gesture still give different hashes.
  Opening opening{gesture, netplay::NewNonce(), {}};
  opening.hash = netplay::Commit(room, game, side, gesture, opening.nonce);
  return opening;
}

netplay::Message CommitMessage(uint64_t game, const Opening& opening) {
  return netplay::Message("commit").Add("game", game).Add("hash", opening.hash);
}

netplay::Message RevealMessage(uint64_t game, const Opening& opening) {
  return netplay::Message("reveal").Add("game", game).Add("choice", netplay::Name(opening.gesture)).Add("nonce", opening.nonce);
}

std::string TextOf(const netplay::Message& message, const std::string& key) {
  const std::string* text = message.Text(key);
  // A missing field never equals "", so checks for an empty fault fail when the field is absent.
  return text ? *text : "(missing)";
}

}  // namespace servertest
