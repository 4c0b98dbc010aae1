// The in-memory message link (memory_link.h): OpenMessageLink of programs that run on the headless
// backend.
#include "forms/headless/memory_link.h"

#include <map>
#include <mutex>
#include <utility>

namespace forms::headless {
namespace {

// Process-wide record of the links: `peer` is the test's other end, `next` hands out ids from 1
// that are never reused, and `open` holds only links still open.
struct Registry {
  std::mutex mutex;
  LinkPeer* peer = nullptr;
  uint64_t next = 1;
  std::map<uint64_t, LinkPost> open;  // the program's side of every open link
};

// Allocated on first use and never freed, so the registry stays usable however late a link is
// destroyed.
Registry& R() {
  static Registry* registry = new Registry;
  return *registry;
}

// Takes the link's post function out of the registry when `close`; else a copy of it. Empty when closed.
LinkPost PostOf(uint64_t link, bool close) {
  Registry& r = R();
  const std::lock_guard lock(r.mutex);
  const auto found = r.open.find(link);
  if (found == r.open.end()) return {};
  LinkPost post = found->second;
  // Erasing under the lock means only one closer gets the function; a second Close or DropLink
  // finds nothing.
  if (close) r.open.erase(found);
  return post;
}

class MemoryLink : public MessageLink {
 public:
  MemoryLink(uint64_t id, LinkPeer* peer) : id_(id), peer_(peer) {}
  ~MemoryLink() override { Close(); }
  void Send(std::string frame) override {
    // A refused or dropped link is no longer in the registry, so nothing reaches the peer (which
    // is null when none was set).
    if (!LinkOpen(id_)) return;
    peer_->Received(id_, frame);
  }
  void Close() override {
    // Tells the peer only if this call removed the link; after DropLink the peer is not told
    // again.
    if (!PostOf(id_, true)) return;
    peer_->Closed(id_);
  }

 private:
  uint64_t id_;
  LinkPeer* peer_;
};

}  // namespace

void SetLinkPeer(LinkPeer* peer) {
  const std::lock_guard lock(R().mutex);
  R().peer = peer;
}

void SendToProgram(uint64_t link, std::string frame) {
  if (const LinkPost post = PostOf(link, false)) post({LinkEvent::Kind::Message, std::move(frame)});
}

void DropLink(uint64_t link, std::string reason) {
  if (const LinkPost post = PostOf(link, true)) post({LinkEvent::Kind::Closed, std::move(reason)});
}

bool LinkOpen(uint64_t link) {
  const std::lock_guard lock(R().mutex);
  return R().open.contains(link);
}

}  // namespace forms::headless

namespace forms {

std::unique_ptr<MessageLink> OpenMessageLink(const std::string& url, LinkPost post) {
  headless::Registry& r = headless::R();
  uint64_t id = 0;
  headless::LinkPeer* peer = nullptr;
  {
    const std::lock_guard lock(r.mutex);
    id = r.next++;
    peer = r.peer;
    // Registered before Opened is called, outside the lock, so the peer can already send to the
    // link from within Opened.
    if (peer != nullptr) r.open.emplace(id, post);
  }
  // A refused link is removed and the program gets a Closed event; the returned link's Send and
  // Close then do nothing.
  if (peer == nullptr || !peer->Opened(id, url)) {
    {
      const std::lock_guard lock(r.mutex);
      r.open.erase(id);
    }
    post({LinkEvent::Kind::Closed, "connection refused"});
    return std::make_unique<headless::MemoryLink>(id, peer);
  }
  post({LinkEvent::Kind::Opened, {}});
  return std::make_unique<headless::MemoryLink>(id, peer);
}

}  // namespace forms
