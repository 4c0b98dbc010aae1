// The server: the site's files over HTTP/1.1 and the games' rooms over WebSocket at /ws, all on one
// io_context thread. Every frame goes to the lobby (netplay::Lobby), which referees the rooms; the server
// carries its answers out, keeps its deadlines with one timer, and holds the limits the lobby cannot see:
// connections per address and in all, the WebSocket's Origin, frame size and kind, clients that do not read.
#pragma once

#include <boost/asio/io_context.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "duelserver/options.h"

namespace duelserver {

class Server {
 public:
  // Binds and listens on options.listen:options.port; throws std::runtime_error saying why it cannot
  // (a bad address, a port in use, a site folder that is not one).
  Server(boost::asio::io_context& io, Options options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  uint16_t port() const;  // the port bound (the chosen one for port 0)
  void Start();           // accepts connections until Stop

  // Refuses new connections, tells every player (WebSocket close 1001 "server-stopping") and closes every
  // HTTP connection; the io_context then runs out of work (at the latest after the handshake timeout).
  // Called on the io_context's thread (post it from others).
  void Stop();

  // The load and fault figures as one JSON object: rooms, connections, frames in and out, refusals by
  // reason, peak resident memory. On the io_context's thread, or after it has stopped.
  std::string StatsJson() const;

  // Where the log lines go (one line each, without the newline); stderr by default.
  void SetLog(std::function<void(const std::string&)> log);

 private:
  class Core;
  std::shared_ptr<Core> core_;
};

}  // namespace duelserver
