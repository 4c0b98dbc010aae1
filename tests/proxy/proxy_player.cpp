// Plays rooms through a proxy in front of one or more duelservers, as two honest players per room:
//
//   proxy_player --port N [--host ADDR] [--ca FILE] [--origin URL] [--rooms K] [--duelpad K]
//
// Each room's creator makes the room's code, opens /ws?room=CODE (wss:// checked against the certificate in
// FILE with --ca, else ws://), creates the room with that code; the joiner opens the same address and
// joins; both play one game: commitments, openings, the result on both screens. K rooms, of which the
// first --duelpad ones are duelpad's (6.9 s a game; the rooms play side by side) and the rest duelpick's.
// Then a third client creating a room under a code in use must be refused (room-taken). Prints one line a
// room and "rooms: K played" at the end; exits 0 only when every room played as it should. Every wait is
// bounded (20 s a message).
#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "netplay/commitment.h"
#include "netplay/crypto.h"
#include "netplay/protocol.h"

namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

struct Settings {
  std::string host = "127.0.0.1";
  std::string port;
  std::string ca;      // wss:// when set
  std::string origin;  // sent as the page's Origin when set
  int rooms = 4;
  int duelpad = 1;
};

// One player's WebSocket, plain or over TLS.
class Player {
 public:
  Player(net::io_context& io, ssl::context* tls, const Settings& settings, const std::string& code) {
    tcp::resolver resolver(io);
    const auto found = resolver.resolve(settings.host, settings.port);
    const std::string target = "/ws?room=" + code;
    const std::string host = settings.host + ":" + settings.port;
    auto decorate = [origin = settings.origin](websocket::request_type& request) {
      if (!origin.empty()) request.set(beast::http::field::origin, origin);
    };
    if (tls) {
      secure_ = std::make_unique<websocket::stream<ssl::stream<tcp::socket>>>(io, *tls);
      auto& socket = beast::get_lowest_layer(*secure_);
      net::connect(socket, found);
      Bound(socket.native_handle());
      if (!SSL_set_tlsext_host_name(secure_->next_layer().native_handle(), settings.host.c_str()))
        throw std::runtime_error("cannot set the TLS server name");
      secure_->next_layer().set_verify_callback(ssl::host_name_verification(settings.host));
      secure_->next_layer().handshake(ssl::stream_base::client);
      secure_->set_option(websocket::stream_base::decorator(decorate));
      secure_->handshake(host, target);
    } else {
      plain_ = std::make_unique<websocket::stream<tcp::socket>>(io);
      net::connect(plain_->next_layer(), found);
      Bound(plain_->next_layer().native_handle());
      plain_->set_option(websocket::stream_base::decorator(decorate));
      plain_->handshake(host, target);
    }
  }

  void Send(const netplay::Message& message) {
    const std::string text = netplay::Serialize(message);
    if (secure_) {
      secure_->text(true);
      secure_->write(net::buffer(text));
    } else {
      plain_->text(true);
      plain_->write(net::buffer(text));
    }
  }

  // The next message of `type`, others passed over; throws on anything else (a close, a timeout, an error
  // message when `type` is not "error").
  netplay::Message Expect(const std::string& type) {
    for (;;) {
      beast::flat_buffer buffer;
      if (secure_) secure_->read(buffer); else plain_->read(buffer);
      std::string reason;
      auto message = netplay::ParseMessage(beast::buffers_to_string(buffer.data()), &reason);
      if (!message) throw std::runtime_error("unreadable message from the server: " + reason);
      if (message->type == type) return *message;
      if (message->type == "error" || message->type == "room-ended")
        throw std::runtime_error("waiting for " + type + ", got " + netplay::Serialize(*message));
    }
  }

 private:
  // Every read and write ends within 20 s.
  static void Bound(int fd) {
    timeval limit{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  }

  std::unique_ptr<websocket::stream<ssl::stream<tcp::socket>>> secure_;
  std::unique_ptr<websocket::stream<tcp::socket>> plain_;
};

std::string Text(const netplay::Message& message, const char* key) {
  const std::string* value = message.Text(key);
  return value ? *value : std::string();
}

struct Room {
  std::string code;
  bool duelpad = false;
  std::unique_ptr<Player> left, right;
  netplay::Gesture left_choice = netplay::Gesture::Rock, right_choice = netplay::Gesture::Paper;
  std::string left_nonce, right_nonce;
};

const char* GestureName(netplay::Gesture gesture) {
  switch (gesture) {
    case netplay::Gesture::Rock: return "rock";
    case netplay::Gesture::Scissors: return "scissors";
    case netplay::Gesture::Paper: return "paper";
  }
  return "?";
}

void Commit(Room& room, netplay::Side side) {
  const bool left = side == netplay::Side::Left;
  std::string& nonce = left ? room.left_nonce : room.right_nonce;
  nonce = netplay::NewNonce();
  const auto gesture = left ? room.left_choice : room.right_choice;
  (left ? room.left : room.right)
      ->Send(netplay::Message("commit").Add("game", uint64_t{1}).Add("hash",
                                                                       netplay::Commit(room.code, 1, side, gesture, nonce)));
}

void Reveal(Room& room, netplay::Side side) {
  const bool left = side == netplay::Side::Left;
  Player& player = *(left ? room.left : room.right);
  player.Expect("reveal-now");
  player.Send(netplay::Message("reveal")
                  .Add("game", uint64_t{1})
                  .Add("choice", GestureName(left ? room.left_choice : room.right_choice))
                  .Add("nonce", left ? room.left_nonce : room.right_nonce));
}

int Run(const Settings& settings) {
  net::io_context io;
  std::optional<ssl::context> tls;
  if (!settings.ca.empty()) {
    tls.emplace(ssl::context::tls_client);
    tls->load_verify_file(settings.ca);
    tls->set_verify_mode(ssl::verify_peer);
  }
  ssl::context* tls_context = tls ? &*tls : nullptr;
  std::vector<Room> rooms(static_cast<size_t>(settings.rooms));
  const std::array<netplay::Gesture, 3> gestures{netplay::Gesture::Rock, netplay::Gesture::Scissors,
                                                 netplay::Gesture::Paper};
  // Phase by phase over every room, so that duelpad's countdowns run side by side.
  for (size_t i = 0; i < rooms.size(); ++i) {
    Room& room = rooms[i];
    room.code = netplay::NewRoomCode();
    room.duelpad = static_cast<int>(i) < settings.duelpad;
    room.left_choice = gestures[i % 3];
    room.right_choice = gestures[(i / 3) % 3];
    room.left = std::make_unique<Player>(io, tls_context, settings, room.code);
    room.left->Send(netplay::Message("create").Add("edition", room.duelpad ? "duelpad" : "duelpick").Add("room", room.code));
    const auto created = room.left->Expect("created");
    if (Text(created, "room") != room.code) throw std::runtime_error("the room was given another code");
    room.right = std::make_unique<Player>(io, tls_context, settings, room.code);
    room.right->Send(netplay::Message("join").Add("room", room.code));
    room.right->Expect("joined");
    room.left->Expect("peer");
    room.left->Send(netplay::Message("open"));
    for (Player* player : {room.left.get(), room.right.get()}) {
      const auto opened = player->Expect("opened");
      if (Text(opened, "starter") != "left") throw std::runtime_error("the game was opened by the wrong side");
    }
  }
  for (Room& room : rooms) {
    // duelpick takes the starter's pick first, the other's after it has been told.
    Commit(room, netplay::Side::Left);
    if (!room.duelpad) room.right->Expect("committed");
    Commit(room, netplay::Side::Right);
  }
  for (Room& room : rooms) {
    Reveal(room, netplay::Side::Left);
    Reveal(room, netplay::Side::Right);
  }
  for (Room& room : rooms) {
    for (Player* player : {room.left.get(), room.right.get()}) {
      const auto result = player->Expect("result");
      if (Text(result, "left") != GestureName(room.left_choice) ||
          Text(result, "right") != GestureName(room.right_choice) || !Text(result, "left_fault").empty() ||
          !Text(result, "right_fault").empty())
        throw std::runtime_error("room " + room.code + ": a wrong result " + netplay::Serialize(result));
    }
    std::printf("room %s (%s): %s against %s on both screens\n", room.code.c_str(),
                room.duelpad ? "duelpad" : "duelpick", GestureName(room.left_choice), GestureName(room.right_choice));
  }
  // A code in use is no code for another room: the proxy places the intruder on the room's server, which
  // refuses it.
  Player intruder(io, tls_context, settings, rooms.front().code);
  intruder.Send(netplay::Message("create").Add("edition", "duelpick").Add("room", rooms.front().code));
  const auto refusal = intruder.Expect("error");
  if (Text(refusal, "reason") != "room-taken") throw std::runtime_error("a taken code was " + netplay::Serialize(refusal));
  std::printf("a second room under a code in use: refused (room-taken)\n");
  std::printf("rooms: %zu played\n", rooms.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--host") settings.host = value;
    else if (name == "--port") settings.port = value;
    else if (name == "--ca") settings.ca = value;
    else if (name == "--origin") settings.origin = value;
    else if (name == "--rooms") settings.rooms = std::stoi(value);
    else if (name == "--duelpad") settings.duelpad = std::stoi(value);
    else {
      std::fprintf(stderr, "proxy_player: unknown option %s\n", name.c_str());
      return 2;
    }
  }
  if (settings.port.empty() || settings.rooms < 1) {
    std::fprintf(stderr, "usage: proxy_player --port N [--host ADDR] [--ca FILE] [--origin URL] [--rooms K] [--duelpad K]\n");
    return 2;
  }
  try {
    return Run(settings);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "proxy_player: %s\n", e.what());
    return 1;
  }
}
