// Reading a whole file on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "forms/core/file_reader.h"
#include "forms/core/read_to_end.h"

namespace forms::platform {
namespace {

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
  } else if (static_cast<uint64_t>(info.st_size) > kMaxFileBytes) {
    file.error = Reason(EFBIG);
  } else {
    file.bytes.resize(static_cast<size_t>(info.st_size));
    int error = 0;
    const ReadEnd end = ReadToEnd(file.bytes, [&](uint8_t* buffer, size_t count) -> int64_t {
      ssize_t n;
      do n = read(fd, buffer, count);
      while (n < 0 && errno == EINTR);
      if (n < 0) error = errno;
      return n;
    });
    file.ok = end == ReadEnd::Whole;
    if (end == ReadEnd::TooLarge) file.error = Reason(EFBIG);
    if (end == ReadEnd::Failed) file.error = Reason(error);
  }
  close(fd);
  return file;
}

}  // namespace forms::platform
