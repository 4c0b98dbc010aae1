/*
 * Starts an Xvfb server in a child process and learns its display number through a pipe. The
 * server writes that number to the pipe's write end because of -displayfd, and the parent reads it
 * digit by digit up to a newline. Name is then ":" followed by the number. Kill and the destructor
 * SIGKILL the server and reap it. ScopedEnvironment saves an environment variable, overrides it,
 * and restores or unsets it on destruction.
 */
#include "private_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace e2e {

std::unique_ptr<PrivateDisplay> PrivateDisplay::Start(std::string* error) {
  const char* configured = std::getenv("E2E_XVFB");
  // An empty E2E_XVFB counts as unset.
  const std::string xvfb = configured != nullptr && *configured != '\0' ? configured : "Xvfb";
  int fds[2];
  if (pipe(fds) != 0) {
    *error = "pipe failed";
    return nullptr;
  }
  // Formatted before fork, since the child makes only async-signal-safe calls.
  const std::string fd_text = std::to_string(fds[1]);
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    *error = "fork failed";
    close(fds[0]);
    close(fds[1]);
    return nullptr;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    close(fds[0]);
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd >= 0) {
      dup2(null_fd, STDIN_FILENO);
      dup2(null_fd, STDOUT_FILENO);
      dup2(null_fd, STDERR_FILENO);
    }
    // -displayfd: the server picks a free display number and writes it once it accepts connections.
    const char* const argv[] = {xvfb.c_str(), "-displayfd", fd_text.c_str(), "-screen", "0", "1024x768x24",
                                "-nolisten", "tcp", "-noreset", nullptr};
    // execvp searches PATH, so the bare name Xvfb works.
    execvp(xvfb.c_str(), const_cast<char* const*>(argv));
    _exit(127);
  }
  // With its own write end closed, a read returns end-of-file once the child exits without
  // writing, rather than waiting out the timeout.
  close(fds[1]);
  // Owned before the read, so returning nullptr on failure destroys it and its destructor kills
  // the started server.
  std::unique_ptr<PrivateDisplay> display(new PrivateDisplay);
  display->pid_ = child;
  std::string number;
  pollfd wait{fds[0], POLLIN, 0};
  while (true) {
    // The 15 s limit applies to each byte, not to the whole number.
    const int ready = poll(&wait, 1, 15000);
    if (ready < 0 && errno == EINTR) continue;
    char c = 0;
    if (ready <= 0 || read(fds[0], &c, 1) != 1) break;
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    *error = "Xvfb (" + xvfb + ") did not start";
    return nullptr;
  }
  display->name_ = ":" + number;
  return display;
}

PrivateDisplay::~PrivateDisplay() { Kill(); }

void PrivateDisplay::Kill() {
  // pid_ is reset below, so a second Kill or the destructor after Kill does nothing.
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
  // old_ stays empty when the variable was unset, so the destructor unsets it instead of setting
  // it to an empty string.
  if (const char* old = std::getenv(name)) old_ = old;
  setenv(name, value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

}  // namespace e2e
