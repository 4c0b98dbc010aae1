// The message link of a build without one: every link closes at once, as when no server answers.
#include "forms/core/message_link.h"

namespace forms {

namespace {
class NoLink : public MessageLink {
 public:
  void Send(std::string /*frame*/) override {}
  void Close() override {}
};
}  // namespace

std::unique_ptr<MessageLink> OpenMessageLink(const std::string& /*url*/, LinkPost post) {
  post({LinkEvent::Kind::Closed, "no message link in this build"});
  return std::make_unique<NoLink>();
}

}  // namespace forms
