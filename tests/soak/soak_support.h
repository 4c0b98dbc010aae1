// What both programs' soak runs share: the run's size and seed, random choices, a record of the last
// actions for the failure message, heap and resident-memory readings, and the check that the screen
// shows what the form has drawn.
//
//   DUEL_SOAK_GAMES   games to play (default 3000, 1000 in a sanitizer build: a few seconds; the long
//                     run uses 100000)
//   DUEL_SOAK_SEED    the random seed (default 1); a failure message names the seed and the game
#pragma once

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <random>
#include <string>

#include "forms/core/frame.h"
#include "forms/headless/headless.h"

#if defined(__SANITIZE_ADDRESS__)
#define DUEL_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUEL_SOAK_ASAN 1
#endif
#endif
#ifdef DUEL_SOAK_ASAN
// From the AddressSanitizer runtime (GCC does not install the header that declares it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace soak {

inline uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 10);
}

// A sanitizer build runs five to ten times slower; its default run is shorter to take about as long.
#ifdef DUEL_SOAK_ASAN
inline constexpr uint64_t kDefaultGames = 1000;
#else
inline constexpr uint64_t kDefaultGames = 3000;
#endif
inline uint64_t Games() { return EnvNumber("DUEL_SOAK_GAMES", kDefaultGames); }
inline uint64_t Seed() { return EnvNumber("DUEL_SOAK_SEED", 1); }

// How much more heap may be in use at the end of a run than after its warm-up: room for the allocator's
// own bookkeeping, which does not grow with the games played. A leak fails the run only once it adds up
// to more than this over the games after the warm-up: 24 bytes a game or more in the default run (2800
// games after the warm-up), 82 in a sanitizer build's (800), 1 in the long run (99800). A smaller leak
// passes a short run.
inline constexpr uint64_t kHeapGrowthLimit = 64 * 1024;

// The smallest leak per game, in bytes, that the limit above catches over `games` games.
inline uint64_t SmallestLeakCaught(uint64_t games) {
  return games == 0 ? kHeapGrowthLimit + 1 : kHeapGrowthLimit / games + 1;
}

// Bytes of heap in use: the sanitizer's count under AddressSanitizer, glibc's otherwise.
inline uint64_t HeapInUse() {
#ifdef DUEL_SOAK_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;  // small blocks in the arenas, and large ones mapped on their own
#endif
}

inline long ResidentKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  bool Chance(int percent) { return Between(0, 99) < percent; }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[static_cast<size_t>(Between(0, static_cast<int>(N) - 1))];
  }

 private:
  std::mt19937_64 engine_;
};

// The last actions, for a failure message that lets the failing run be followed.
class ActionLog {
 public:
  void Add(std::string action) {
    if (actions_.size() == 40) actions_.pop_front();
    actions_.push_back(std::move(action));
  }
  std::string Text() const {
    std::string text;
    for (const std::string& a : actions_) text += "\n  " + a;
    return text;
  }

 private:
  std::deque<std::string> actions_;
};

// True when every pixel the screen and the form's frame share is the same: nothing drawn was left
// unshown, and nothing shown was not drawn.
inline bool ScreenMatchesFrame(const forms::Frame& frame) {
  const forms::Frame& screen = forms::headless::Screen();
  const int width = std::min(screen.Width(), frame.Width());
  const int height = std::min(screen.Height(), frame.Height());
  for (int y = 0; y < height; ++y) {
    if (!std::equal(frame.Row(y), frame.Row(y) + width, screen.Row(y))) return false;
  }
  return true;
}

}  // namespace soak
