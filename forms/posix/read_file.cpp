// Reading a whole file on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "forms/core/platform.h"

namespace forms::platform {
namespace {

// Larger files are refused: the programs read nothing near this size.
constexpr off_t kMaxFileBytes = off_t{512} * 1024 * 1024;

// The system's description of an error, with trailing blanks, line breaks and full stops cut.
std::string Reason(int error) {
  std::string text = std::strerror(error);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' ||
                           text.back() == '\t' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

std::string FullPath(const std::string& name) {
  if (!name.empty() && name.front() == '/') return name;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return name;
  std::string path = cwd;
  if (path.empty() || path.back() != '/') path += '/';
  return path + name;
}

}  // namespace

FileContents ReadWholeFile(const std::string& name) {
  FileContents file;
  file.full_path = FullPath(name);
  // Non-blocking, so that opening a pipe with no writer cannot hang; only regular files are read.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    file.error = Reason(errno);
    return file;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0) {
    file.error = Reason(errno);
  } else if (S_ISDIR(info.st_mode)) {
    file.error = Reason(EISDIR);
  } else if (!S_ISREG(info.st_mode)) {
    file.error = "Not a regular file";
  } else if (info.st_size > kMaxFileBytes) {
    file.error = Reason(EFBIG);
  } else {
    // The file may shrink or grow while it is read, and some (in /proc, for one) say 0 bytes and then
    // give more: it is read to its end, whatever its size said, and refused once more than the limit
    // has come. The size said is read straight into place; what comes after it, a chunk at a time.
    file.bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    int error = 0;
    std::array<uint8_t, 64 * 1024> chunk;
    while (true) {
      const bool in_place = got < file.bytes.size();
      uint8_t* into = in_place ? file.bytes.data() + got : chunk.data();
      const ssize_t n = read(fd, into, in_place ? file.bytes.size() - got : chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = n < 0 ? errno : 0;
        break;
      }
      if (got + static_cast<size_t>(n) > static_cast<size_t>(kMaxFileBytes)) {
        error = EFBIG;
        break;
      }
      if (!in_place) file.bytes.insert(file.bytes.end(), chunk.data(), chunk.data() + n);
      got += static_cast<size_t>(n);
    }
    file.ok = error == 0;
    if (file.ok) {
      file.bytes.resize(got);
    } else {
      file.error = Reason(error);
      file.bytes = std::vector<uint8_t>();
    }
  }
  close(fd);
  return file;
}

}  // namespace forms::platform
