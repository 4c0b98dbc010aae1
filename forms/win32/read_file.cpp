// Reading a whole file on Windows.
#include "forms/core/file_reader.h"
#include "forms/core/read_to_end.h"
#include "forms/win32/wide_text.h"

namespace forms::platform {
namespace {

// The refusal of a larger file, in the words of the other platforms.
constexpr char kTooLarge[] = "File too large";
// One ReadFile call asks for at most this much.
constexpr DWORD kReadChunk = 1 << 20;

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  ~FileHandle() {
    if (Valid()) CloseHandle(handle_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The name made absolute against the current directory, as the system resolves it.
std::string FullPath(const std::wstring& wide, const std::string& name) {
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return name;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return name;
  full.resize(length);
  return win32::Narrow(full);
}

}  // namespace

FileContents ReadWholeFile(const std::string& name) {
  FileContents file;
  const std::wstring wide = win32::Widen(name);
  file.full_path = FullPath(wide, name);
  // Others may read the file while it is open, but not write it. Opening never waits: a directory is
  // refused by the system ("Access is denied"), and a device or pipe is refused below before any read.
  const FileHandle handle(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle.Valid()) {
    file.error = win32::SystemErrorText(GetLastError());
    return file;
  }
  // The two refusals of this reader's own have fixed texts, the same as on the other platforms.
  if (GetFileType(handle.Get()) != FILE_TYPE_DISK) {
    file.error = "Not a regular file";
    return file;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.Get(), &size)) {
    file.error = win32::SystemErrorText(GetLastError());
    return file;
  }
  if (static_cast<uint64_t>(size.QuadPart) > kMaxFileBytes) {
    file.error = kTooLarge;
    return file;
  }
  // Read to its end and refused past the limit whatever the size said (read_to_end.h): on Windows nobody
  // can write the file meanwhile, but through Wine a Linux program can.
  file.bytes.resize(static_cast<size_t>(size.QuadPart));
  DWORD error = 0;
  const ReadEnd end = ReadToEnd(file.bytes, [&](uint8_t* buffer, size_t count) -> int64_t {
    DWORD read = 0;
    if (!ReadFile(handle.Get(), buffer, count < kReadChunk ? static_cast<DWORD>(count) : kReadChunk, &read, nullptr)) {
      error = GetLastError();
      return -1;
    }
    return read;
  });
  file.ok = end == ReadEnd::Whole;
  if (end == ReadEnd::TooLarge) file.error = kTooLarge;
  if (end == ReadEnd::Failed) file.error = win32::SystemErrorText(error);
  return file;
}

}  // namespace forms::platform
