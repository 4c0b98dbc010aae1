// The device watch on a folder of the test's own: a node made there wakes the loop at once and a fixed
// number of times after, then nothing more; a folder that is not there is not watched.
#include "forms/sdl/device_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace {

using forms::sdl::kDeviceRecheckMs;
using forms::sdl::kDeviceRechecks;
using forms::sdl::WatchDevices;

struct Wakes {
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;

  // Waits until at least `n` wakes have come, for at most `limit`; the count then.
  int AwaitAtLeast(int n, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex);
    changed.wait_for(lock, limit, [&] { return count >= n; });
    return count;
  }
};

TEST(DeviceWatchTest, ANewNodeWakesTheLoopThenAFewRechecksThenNothing) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("duel-devices-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // Shared with the watch's thread, which outlives the test.
  auto wakes = std::make_shared<Wakes>();
  ASSERT_TRUE(WatchDevices(folder.c_str(), [wakes] {
    const std::lock_guard lock(wakes->mutex);
    ++wakes->count;
    wakes->changed.notify_all();
  }));
  EXPECT_EQ(wakes->AwaitAtLeast(1, std::chrono::milliseconds(300)), 0) << "woken with nothing changed";

  std::ofstream(folder / "event7").put('\n');
  const int all = 1 + kDeviceRechecks;
  const auto rechecks = std::chrono::milliseconds(kDeviceRecheckMs * kDeviceRechecks);
  EXPECT_EQ(wakes->AwaitAtLeast(all, rechecks * 4), all);
  EXPECT_EQ(wakes->AwaitAtLeast(all + 1, std::chrono::milliseconds(kDeviceRecheckMs * 3)), all)
      << "the rechecks went on";
  std::filesystem::remove_all(folder);
}

TEST(DeviceWatchTest, NoFolderNothingWatched) {
  EXPECT_FALSE(WatchDevices("/nonexistent/duel/input", [] { ADD_FAILURE() << "woken"; }));
}

}  // namespace
