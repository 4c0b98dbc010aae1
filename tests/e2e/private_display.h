// An X server of a test's own (Xvfb on a free display number), which the test can take away while a
// program is using it, as a display server that crashes or a session that ends.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

namespace e2e {

class PrivateDisplay {
 public:
  // Starts Xvfb (E2E_XVFB, else Xvfb from PATH) and waits until it takes connections; nothing if it
  // does not start, with the reason in `error`.
  static std::unique_ptr<PrivateDisplay> Start(std::string* error);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // The display name for DISPLAY, e.g. ":3".
  const std::string& Name() const { return name_; }
  // Kills the server at once (SIGKILL) and reaps it.
  void Kill();

 private:
  PrivateDisplay() = default;
  pid_t pid_ = -1;
  std::string name_;
};

// Sets an environment variable for the lifetime of the object, then puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace e2e
