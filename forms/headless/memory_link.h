// The headless backend's message link: a link that stays in memory, whose other end is whatever a test
// puts where a game server would be (a LinkPeer). Frames the program sends reach the peer at once, on the
// caller's thread; what the peer sends, and a link it drops, reach the program as link events through
// the post function the program gave, as a real link's would.
#pragma once

#include <cstdint>
#include <string>

#include "forms/core/message_link.h"

namespace forms::headless {

class LinkPeer {
 public:
  virtual ~LinkPeer() = default;
  // The program opened link `link` to `url`; false refuses it (the program sees it close at once, as
  // when no server listens). An accepted link is posted as opened.
  virtual bool Opened(uint64_t link, const std::string& url) = 0;
  virtual void Received(uint64_t link, const std::string& frame) = 0;
  // The program closed the link.
  virtual void Closed(uint64_t link) = 0;
};

// The peer of links opened from now on (null: every link fails to connect). Links already open keep
// the peer they had until it is replaced: a test keeps its peer alive while the program runs.
void SetLinkPeer(LinkPeer* peer);
// A frame from the peer to the program; nothing when the link is closed.
void SendToProgram(uint64_t link, std::string frame);
// The peer drops the link: the program sees it closed with `reason`; nothing when it is closed already.
void DropLink(uint64_t link, std::string reason);
// Whether the link is open.
bool LinkOpen(uint64_t link);

}  // namespace forms::headless
