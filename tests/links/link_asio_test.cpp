// The Linux message link against a WebSocket server of the test's own on 127.0.0.1 (Boost.Beast, on a
// thread of its own): frames both ways in order, frames queued before the link opens, the server's close
// and its reason, a server that cannot be reached or vanishes, and the program's own Close, after which
// nothing is posted.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <dirent.h>
#include <gtest/gtest.h>

#include "forms/core/message_link.h"

namespace forms {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// What the link posted, in order, from whatever thread it posts on.
class Events {
 public:
  LinkPost Post() {
    return [this](LinkEvent event) {
      std::lock_guard<std::mutex> lock(mutex_);
      events_.push_back(std::move(event));
      changed_.notify_all();
    };
  }
  // The events once `count` have come, or what came within 5 s.
  std::vector<LinkEvent> WaitFor(size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, 5s, [&] { return events_.size() >= count; });
    return events_;
  }
  std::vector<LinkEvent> Now() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<LinkEvent> events_;
};

// A server on 127.0.0.1 taking one connection at a time, each on its own thread: it echoes text frames,
// answers "binary" with a binary frame, "close:REASON" by closing with REASON, and "vanish" by dropping the
// connection without a word. It records the frames it received and the close code a client sent.
class Server {
 public:
  Server() : acceptor_(io_, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    port_ = acceptor_.local_endpoint().port();
    thread_ = std::thread([this] { Accept(); });
  }
  ~Server() {
    // A blocking accept is not woken by closing its socket: a last connection wakes it.
    stopping_ = true;
    boost::system::error_code ignored;
    tcp::socket waker(io_);
    waker.connect(acceptor_.local_endpoint(), ignored);
    thread_.join();
  }
  std::string Url() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/ws"; }
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
  }
  // The close code the client sent, once its closing handshake came (within 5 s); -1 if none did.
  int ClientCloseCode() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, 5s, [&] { return client_close_ >= 0; });
    return client_close_;
  }

 private:
  void Accept() {
    for (int connections = 0; connections < 8; ++connections) {
      boost::system::error_code ec;
      tcp::socket socket = acceptor_.accept(ec);
      if (ec || stopping_) return;
      Serve(std::move(socket));
    }
  }
  void Serve(tcp::socket socket) {
    websocket::stream<tcp::socket> ws(std::move(socket));
    boost::system::error_code ec;
    ws.accept(ec);
    for (int frames = 0; !ec && frames < 1000; ++frames) {
      boost::beast::flat_buffer buffer;
      ws.read(buffer, ec);
      if (ec == websocket::error::closed) {
        std::lock_guard<std::mutex> lock(mutex_);
        client_close_ = ws.reason().code;
        changed_.notify_all();
        return;
      }
      if (ec) return;
      std::string frame = boost::beast::buffers_to_string(buffer.data());
      {
        std::lock_guard<std::mutex> lock(mutex_);
        received_.push_back(frame);
      }
      if (frame.rfind("close:", 0) == 0) {
        ws.close(websocket::close_reason(websocket::close_code::policy_error, frame.substr(6)), ec);
        return;
      }
      if (frame == "vanish") {
        ws.next_layer().close(ec);
        return;
      }
      if (frame == "binary") {
        ws.binary(true);
        ws.write(asio::buffer(std::string("not for the game")), ec);
        ws.text(true);
        ws.write(asio::buffer(std::string("after binary")), ec);
        continue;
      }
      ws.text(true);
      ws.write(asio::buffer(frame), ec);
    }
  }

  asio::io_context io_;
  tcp::acceptor acceptor_;
  unsigned short port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> received_;
  int client_close_ = -1;
};

using Kind = LinkEvent::Kind;

TEST(AsioLink, CarriesFramesBothWaysInOrderFromBeforeItOpened) {
  Server server;
  Events events;
  auto link = OpenMessageLink(server.Url(), events.Post());
  std::vector<std::string> sent;
  for (int i = 0; i < 40; ++i) {
    sent.push_back("{\"type\":\"commit\",\"game\":" + std::to_string(i) + "}");
    link->Send(sent.back());  // most go out before the link is open
  }
  auto got = events.WaitFor(1 + sent.size());
  ASSERT_EQ(got.size(), 1 + sent.size());
  EXPECT_EQ(got[0].kind, Kind::Opened);
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(got[1 + i].kind, Kind::Message);
    EXPECT_EQ(got[1 + i].text, sent[i]);
  }
  EXPECT_EQ(server.Received(), sent);
}

TEST(AsioLink, PassesOverBinaryFrames) {
  Server server;
  Events events;
  auto link = OpenMessageLink(server.Url(), events.Post());
  link->Send("binary");
  auto got = events.WaitFor(2);
  std::this_thread::sleep_for(100ms);
  got = events.Now();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].kind, Kind::Message);
  EXPECT_EQ(got[1].text, "after binary");
}

// The link's end as the server or the network makes it: Closed once, last, with the server's reason
// where it gave one; frames sent afterwards go nowhere.
TEST(AsioLink, PostsClosedOnceWhenTheServerEndsIt) {
  struct Case {
    const char* frame;
    const char* reason;  // nullptr: any reason
  };
  for (const Case& c : {Case{"close:room-full", "room-full"}, Case{"vanish", nullptr}}) {
    Server server;
    Events events;
    auto link = OpenMessageLink(server.Url(), events.Post());
    link->Send(c.frame);
    auto got = events.WaitFor(2);
    ASSERT_EQ(got.size(), 2u) << c.frame;
    EXPECT_EQ(got[0].kind, Kind::Opened);
    EXPECT_EQ(got[1].kind, Kind::Closed) << c.frame;
    if (c.reason) {
      EXPECT_EQ(got[1].text, c.reason);
    }
    EXPECT_FALSE(got[1].text.empty());
    link->Send("after the end");
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(events.Now().size(), 2u) << c.frame;
    link->Close();
  }
}

TEST(AsioLink, PostsClosedAloneWhenItCannotConnect) {
  std::string unused_port;
  {
    Server server;  // its port is free again once it is gone
    unused_port = server.Url();
  }
  for (const std::string& url : {unused_port, std::string("http://127.0.0.1:8080/ws"), std::string("ws://:1/ws")}) {
    Events events;
    auto link = OpenMessageLink(url, events.Post());
    link->Send("never sent");
    auto got = events.WaitFor(1);
    ASSERT_EQ(got.size(), 1u) << url;
    EXPECT_EQ(got[0].kind, Kind::Closed) << url;
    EXPECT_FALSE(got[0].text.empty()) << url;
  }
}

TEST(AsioLink, CloseSendsTheClosingHandshakeAndPostsNothingMore) {
  Server server;
  Events events;
  auto link = OpenMessageLink(server.Url(), events.Post());
  link->Send("last");
  ASSERT_EQ(events.WaitFor(2).size(), 2u);
  link->Close();
  const size_t after_close = events.Now().size();
  EXPECT_EQ(server.ClientCloseCode(), static_cast<int>(websocket::close_code::normal));
  link->Send("after close");
  link->Close();
  link.reset();
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(events.Now().size(), after_close);
  EXPECT_EQ(after_close, 2u) << "Close posts no Closed of its own";
}

// The threads of this process, by id.
std::set<std::string> Threads() {
  std::set<std::string> ids;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir)) {
      if (entry->d_name[0] != '.') ids.insert(entry->d_name);
    }
    closedir(dir);
  }
  return ids;
}

// The times a thread of this process has been switched to, from /proc.
long Switches(const std::string& thread) {
  std::ifstream status("/proc/self/task/" + thread + "/status");
  std::string line;
  long total = 0;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
      total += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

// No link, no thread; an open link on which nothing arrives sleeps (its thread is not woken while the
// connection is quiet), and Close leaves no thread behind.
TEST(AsioLink, StartsItsThreadWithTheLinkAndSleepsWhileQuiet) {
  Server server;
  const std::set<std::string> before = Threads();
  Events events;
  auto link = OpenMessageLink(server.Url(), events.Post());
  ASSERT_EQ(events.WaitFor(1).size(), 1u);
  std::this_thread::sleep_for(100ms);  // the resolver's own thread, if any, settles
  std::vector<std::string> link_threads;
  for (const std::string& id : Threads()) {
    if (!before.count(id)) link_threads.push_back(id);
  }
  ASSERT_FALSE(link_threads.empty());
  long switches = 0;
  for (const auto& id : link_threads) switches -= Switches(id);
  std::this_thread::sleep_for(1500ms);
  for (const auto& id : link_threads) switches += Switches(id);
  EXPECT_LE(switches, 1) << "the link's threads woke while nothing arrived";
  link->Close();
  link.reset();
  for (const auto& id : link_threads) {
    std::ifstream gone("/proc/self/task/" + id + "/status");
    // Asio's resolver keeps its thread as long as its io_context: both went with the link.
    EXPECT_FALSE(gone.good()) << "thread " << id << " outlived its link";
  }
}

}  // namespace
}  // namespace forms
