// The address every link reads: its parts, and the addresses it refuses with a reason.
#include "forms/core/ws_url.h"

#include <gtest/gtest.h>

namespace forms {
namespace {

// Each case lists what ParseWsUrl must yield: a missing port reads as "80" and a missing path as
// "/". IPv6 hosts come back without their brackets, and a query stays part of the target.
TEST(WsUrl, ReadsHostPortAndTarget) {
  struct Case {
    const char* url;
    const char* host;
    const char* port;
    const char* target;
  };
  const Case cases[] = {
      {"ws://127.0.0.1:8080/ws", "127.0.0.1", "8080", "/ws"},
      {"ws://example.org/ws", "example.org", "80", "/ws"},
      {"ws://example.org", "example.org", "80", "/"},
      {"ws://[::1]:9000/ws", "::1", "9000", "/ws"},
      {"ws://[::1]/a/b?c=d", "::1", "80", "/a/b?c=d"},
  };
  for (const Case& c : cases) {
    std::string reason;
    auto parsed = ParseWsUrl(c.url, &reason);
    ASSERT_TRUE(parsed) << c.url << ": " << reason;
    EXPECT_EQ(parsed->host, c.host) << c.url;
    EXPECT_EQ(parsed->port, c.port) << c.url;
    EXPECT_EQ(parsed->target, c.target) << c.url;
  }
}

TEST(WsUrl, RefusesWhatIsNoPlainWebSocketAddress) {
  // The refused forms are other schemes, an empty or missing host, an empty, zero, out-of-range or
  // non-digit port, an unclosed or trailed bracket, user info, a space in the host, and the empty
  // string.
  for (const char* url : {"http://127.0.0.1:8080/ws", "wss://example.org/ws", "ws://", "ws://:80/ws", "ws://h:/ws",
                          "ws://h:0/ws", "ws://h:65536/ws", "ws://h:8o/ws", "ws://[::1/ws", "ws://[::1]x/ws",
                          "ws://user@h/ws", "ws://h h/ws", ""}) {
    std::string reason;
    EXPECT_FALSE(ParseWsUrl(url, &reason)) << url;
    // Every refusal must give a reason that contains the whole address text.
    EXPECT_NE(reason.find(url), std::string::npos) << "the reason names the address: " << reason;
  }
}

}  // namespace
}  // namespace forms
