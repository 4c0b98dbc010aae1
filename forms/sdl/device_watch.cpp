#include "forms/sdl/device_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <utility>

namespace forms::sdl {

bool WatchDevices(const char* folder, std::function<void()> wake) {
  const int fd = inotify_init1(IN_CLOEXEC);
  if (fd < 0) return false;
  // A node made (by the kernel or the device manager) or moved in; its permissions or owner changed.
  if (inotify_add_watch(fd, folder, IN_CREATE | IN_MOVED_TO | IN_ATTRIB) < 0) {
    close(fd);
    return false;
  }
  // The thread lives as long as the process, blocked in poll while nothing changes.
  std::thread([fd, wake = std::move(wake)] {
    int rechecks_left = 0;
    while (true) {
      pollfd p{fd, POLLIN, 0};
      const int ready = poll(&p, 1, rechecks_left > 0 ? kDeviceRecheckMs : -1);
      if (ready < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (ready > 0) {
        alignas(inotify_event) char changes[4096];
        if (read(fd, changes, sizeof changes) < 0 && errno != EINTR && errno != EAGAIN) return;
        rechecks_left = kDeviceRechecks;
      } else {
        --rechecks_left;
      }
      wake();
    }
  }).detach();
  return true;
}

}  // namespace forms::sdl
