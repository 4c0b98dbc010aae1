// Reading a whole file on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    file.bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    file.ok = true;
    // The file may shrink or grow while it is read: read what is there, up to the limit.
    while (true) {
      if (got == file.bytes.size()) {
        if (file.bytes.size() >= static_cast<size_t>(kMaxFileBytes)) break;
        file.bytes.resize(file.bytes.size() + 4096);
      }
      const ssize_t n = read(fd, file.bytes.data() + got, file.bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        file.ok = false;
        file.error = Reason(errno);
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    file.bytes.resize(file.ok ? got : 0);
  }
  close(fd);
  return file;
}

}  // namespace forms::platform
