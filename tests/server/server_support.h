// What the server's tests share: the server on a thread of its own, a WebSocket client that reads with a
// time limit, a one-shot HTTP client, and a folder that stands for the built site. Everything talks to
// 127.0.0.1 only.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "duelserver/options.h"
#include "duelserver/server.h"
#include "netplay/protocol.h"

namespace servertest {

using namespace std::chrono_literals;

// duelserver::Server on 127.0.0.1 and a free port, run on a thread of its own; stopped (and waited for) at
// the end. The timeouts are short so that a test that goes wrong ends soon.
class RunningServer {
 public:
  explicit RunningServer(duelserver::Options options = Defaults());
  ~RunningServer();
  static duelserver::Options Defaults();

  uint16_t port() const { return port_; }
  // Asks the server to stop, without waiting.
  void RequestStop();
  // Asks the server to stop and waits for its thread (players that do not answer the close are waited for
  // up to the handshake timeout).
  void Stop();
  std::string StatsJson();          // taken on the server's thread while it runs
  std::vector<std::string> Log();   // the lines logged so far

 private:
  boost::asio::io_context io_;
  std::unique_ptr<duelserver::Server> server_;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex log_mutex_;
  std::vector<std::string> log_;
};

// A player's WebSocket: frames sent at once, frames received kept in order by a read always pending, read
// with a time limit.
class WsClient {
 public:
  // Connects and upgrades at `target`; Origin sent when given. On a refused upgrade, refused() is true and
  // status()/body() hold the server's answer.
  WsClient(uint16_t port, std::optional<std::string> origin = std::nullopt, std::string target = "/ws");
  ~WsClient();

  bool refused() const { return refused_; }
  unsigned status() const { return status_; }
  const std::string& body() const { return body_; }

  void Send(const std::string& text);
  void SendBinary(const std::string& bytes);
  void Send(const netplay::Message& message) { Send(netplay::Serialize(message)); }
  // The next frame within `limit`; nullopt when the connection closed (see closed()) or time ran out.
  std::optional<std::string> Read(std::chrono::milliseconds limit = 5s);
  // The next frame parsed; a frame that does not parse, a close or the time out fail the test.
  std::optional<netplay::Message> ReadMessage(std::chrono::milliseconds limit = 5s);
  // Reads frames until one of `type` (others are kept in skipped()), within `limit` in all.
  std::optional<netplay::Message> ReadUntil(const std::string& type, std::chrono::milliseconds limit = 10s);
  // Waits for the server's close (frames before it are kept in skipped()); true when it came in time.
  bool WaitClosed(std::chrono::milliseconds limit = 5s);
  // Closes the TCP connection at once, without a close handshake (a dropped connection).
  void Drop();
  // Closes with a closing handshake, this code and reason (as a player's program that ends).
  void Close(uint16_t code, const std::string& reason);

  bool closed() const { return closed_; }
  uint16_t close_code() const { return close_code_; }
  const std::string& close_reason() const { return close_reason_; }
  const std::vector<std::string>& skipped() const { return skipped_; }

 private:
  void ReadNext();

  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::string> frames_;
  std::vector<std::string> skipped_;
  bool refused_ = false, closed_ = false;
  unsigned status_ = 0;
  std::string body_;
  uint16_t close_code_ = 0;
  std::string close_reason_;
};

struct HttpAnswer {
  unsigned status = 0;
  std::map<std::string, std::string> headers;  // names in lowercase
  std::string body;
};
// One request on a connection of its own; status 0 when the connection failed.
HttpAnswer HttpGet(uint16_t port, const std::string& target, const std::map<std::string, std::string>& headers = {},
                   const std::string& method = "GET");

// A folder in /tmp (readable by everyone, as a server that gave root up reads it), removed at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }
  // Writes a file below the folder (parents made), optionally with its modification time in seconds.
  void Write(const std::string& relative, const std::string& content, std::optional<int64_t> mtime = std::nullopt) const;

 private:
  std::string path_;
};

// A player's opening: the choice, its nonce and the commitment the client sends.
struct Opening {
  netplay::Gesture gesture;
  std::string nonce;
  std::string hash;
};
Opening MakeOpening(const std::string& room, uint64_t game, netplay::Side side, netplay::Gesture gesture);
netplay::Message CommitMessage(uint64_t game, const Opening& opening);
netplay::Message RevealMessage(uint64_t game, const Opening& opening);

// The value of a text field, or "(missing)".
std::string TextOf(const netplay::Message& message, const std::string& key);

}  // namespace servertest
