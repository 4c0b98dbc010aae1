// What the readers of files on disk share (posix/read_file.cpp, win32/read_file.cpp): the size
// limit, and reading a file to its end whatever size it said it had. The system calls are each reader's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace forms::platform {

// Larger files are refused: the programs read nothing near this size.
inline constexpr uint64_t kMaxFileBytes = uint64_t{512} * 1024 * 1024;

enum class ReadEnd { Whole, TooLarge, Failed };

// Reads a file to its end into `bytes`, which comes sized as the file said it was. A file may shrink or
// grow while it is read, and some (in /proc, for one) say 0 bytes and then give more: what the size said
// is read straight into place, what comes after it a chunk at a time, and the file is refused once more
// than kMaxFileBytes has come. `read_some(buffer, count)` reads at most `count` bytes and returns how many
// it read, 0 at the end of the file, or a negative number on a failure (the reader keeps the reason).
// `bytes` holds the whole file after Whole, nothing otherwise.
template <class ReadSome>
ReadEnd ReadToEnd(std::vector<uint8_t>& bytes, ReadSome&& read_some) {
  std::array<uint8_t, 64 * 1024> chunk;
  uint64_t got = 0;
  ReadEnd end = ReadEnd::Whole;
  while (true) {
    const bool in_place = got < bytes.size();
    uint8_t* into = in_place ? bytes.data() + got : chunk.data();
    const int64_t n = read_some(into, in_place ? bytes.size() - static_cast<size_t>(got) : chunk.size());
    if (n == 0) break;
    if (n < 0 || got + static_cast<uint64_t>(n) > kMaxFileBytes) {
      end = n < 0 ? ReadEnd::Failed : ReadEnd::TooLarge;
      break;
    }
    if (!in_place) bytes.insert(bytes.end(), chunk.data(), chunk.data() + n);
    got += static_cast<uint64_t>(n);
  }
  if (end == ReadEnd::Whole) {
    bytes.resize(static_cast<size_t>(got));
  } else {
    bytes = std::vector<uint8_t>();
  }
  return end;
}

}  // namespace forms::platform
