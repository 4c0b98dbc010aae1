// The WinHTTP message link against a real duelserver (started on 127.0.0.1 by winhttp_link_test.sh, which
// names it in DUEL_SERVER_WS): a link opens, carries a room's frames both ways in order, and a program
// that closes it leaves the room, which the server ends at once for the other player.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "forms/core/message_link.h"
#include "netplay/client_session.h"
#include "netplay/protocol.h"

namespace {

using namespace std::chrono_literals;
using forms::LinkEvent;

// The events of one link, as its post function hands them over from the link's threads.
class Inbox {
 public:
  forms::LinkPost Post() {
    return [this](LinkEvent event) {
      const std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
      arrived_.notify_all();
    };
  }
  // The next event within `limit`, or nothing.
  std::optional<LinkEvent> Next(std::chrono::milliseconds limit = 5s) {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, limit, [&] { return !events_.empty(); })) return std::nullopt;
    LinkEvent event = std::move(events_.front());
    events_.pop_front();
    return event;
  }
  // The next message's type, or what came instead.
  std::string NextType() {
    const std::optional<LinkEvent> event = Next();
    if (!event) return "(nothing in time)";
    if (event->kind != LinkEvent::Kind::Message) return "(event " + std::to_string(int(event->kind)) + ": " + event->text + ")";
    const std::optional<netplay::Message> message = netplay::ParseMessage(event->text, nullptr);
    return message ? message->type + (message->Text("reason") ? ":" + *message->Text("reason") : "") : "(unparsed)";
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<LinkEvent> events_;
};

std::string ServerAddress() {
  const char* address = std::getenv("DUEL_SERVER_WS");
  return address != nullptr ? address : "";
}

TEST(WinHttpLink, CarriesARoomsFramesAndLeavingEndsTheRoomForTheOther) {
  const std::string server = ServerAddress();
  ASSERT_FALSE(server.empty()) << "DUEL_SERVER_WS is not set: run this test through winhttp_link_test.sh";
  Inbox creator_events, joiner_events;
  std::unique_ptr<forms::MessageLink> creator = forms::OpenMessageLink(server, creator_events.Post());
  const std::optional<LinkEvent> opened = creator_events.Next();
  ASSERT_TRUE(opened);
  ASSERT_EQ(opened->kind, LinkEvent::Kind::Opened) << "the link did not open: " << opened->text;

  netplay::ClientSession creating(netplay::Edition::Duelpad);
  creator->Send(creating.Connected().send.at(0));
  std::optional<LinkEvent> created = creator_events.Next();
  ASSERT_TRUE(created && created->kind == LinkEvent::Kind::Message);
  ASSERT_EQ(creating.Received(created->text).status, netplay::ClientSession::Status::WaitingForPeer);

  std::unique_ptr<forms::MessageLink> joiner = forms::OpenMessageLink(server, joiner_events.Post());
  ASSERT_EQ(joiner_events.Next()->kind, LinkEvent::Kind::Opened);
  joiner->Send(netplay::ClientSession::JoinFrame(creating.room()));
  EXPECT_EQ(joiner_events.NextType(), "joined");
  EXPECT_EQ(creator_events.NextType(), "peer");

  // Frames both ways, in order: a game opened by the joiner reaches both.
  joiner->Send(netplay::Serialize(netplay::Message("open")));
  EXPECT_EQ(joiner_events.NextType(), "opened");
  EXPECT_EQ(creator_events.NextType(), "opened");

  // The joiner's program ends: its link closes as leaving, and the creator's room ends at once.
  joiner->Close();
  joiner.reset();
  EXPECT_EQ(creator_events.NextType(), "room-ended:peer-left");
  const std::optional<LinkEvent> closed = creator_events.Next();
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->kind, LinkEvent::Kind::Closed);
  creator->Close();
}

TEST(WinHttpLink, ALinkToNoServerClosesWithAReason) {
  Inbox events;
  // Port 9 (discard) on loopback, where nothing listens.
  std::unique_ptr<forms::MessageLink> link = forms::OpenMessageLink("ws://127.0.0.1:9/ws", events.Post());
  const std::optional<LinkEvent> event = events.Next(20s);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->kind, LinkEvent::Kind::Closed);
  EXPECT_FALSE(event->text.empty());
}

}  // namespace
