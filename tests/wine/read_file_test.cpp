// Reading whole files on Windows: contents, full paths, and the system's reasons for a refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/core/file_reader.h"
#include "forms/win32/wide_text.h"

namespace {

using forms::platform::ReadWholeFile;
using forms::win32::Narrow;
using forms::win32::SystemErrorText;
using forms::win32::Widen;

std::wstring CurrentDirectory() {
  wchar_t buffer[MAX_PATH * 2] = {};
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 2, buffer);
  return std::wstring(buffer, length);
}

// A folder of its own, made the current directory for the test's lifetime.
class ScratchFolder {
 public:
  ScratchFolder() : previous_(CurrentDirectory()) {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    path_ = std::wstring(temp) + L"read-file-test-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path_.c_str(), nullptr);
    SetCurrentDirectoryW(path_.c_str());
  }
  ~ScratchFolder() {
    SetCurrentDirectoryW(previous_.c_str());
    for (const std::wstring& file : files_) DeleteFileW((path_ + L"\\" + file).c_str());
    for (const std::wstring& folder : folders_) RemoveDirectoryW((path_ + L"\\" + folder).c_str());
    RemoveDirectoryW(path_.c_str());
  }
  void Write(const std::wstring& name, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    files_.push_back(name);
  }
  // A file of `size` bytes without writing them (the system keeps it sparse where it can).
  void Sized(const std::wstring& name, int64_t size) {
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end{};
    end.QuadPart = size;
    SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
    SetEndOfFile(file);
    CloseHandle(file);
    files_.push_back(name);
  }
  void Folder(const std::wstring& name) {
    CreateDirectoryW(name.c_str(), nullptr);
    folders_.push_back(name);
  }
  std::string Full(const std::wstring& name) const { return Narrow(path_ + L"\\" + name); }

 private:
  std::wstring previous_;
  std::wstring path_;
  std::vector<std::wstring> files_;
  std::vector<std::wstring> folders_;
};

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

TEST(ReadWholeFile, ReadsRegularFilesWhole) {
  ScratchFolder folder;
  const struct {
    const wchar_t* name;
    size_t size;
  } cases[] = {
      {L"empty.bmp", 0},
      {L"one.bmp", 1},
      {L"key.bmp", 788'406},
      {L"ключ.bmp", 4097},  // a name outside the system code page
  };
  for (const auto& c : cases) folder.Write(c.name, Pattern(c.size));
  for (const auto& c : cases) {
    const auto file = ReadWholeFile(Narrow(c.name));
    EXPECT_TRUE(file.ok) << Narrow(c.name) << ": " << file.error;
    EXPECT_EQ(file.bytes, Pattern(c.size)) << Narrow(c.name);
    EXPECT_EQ(file.full_path, folder.Full(c.name));
    EXPECT_TRUE(file.error.empty());
  }
}

TEST(ReadWholeFile, RefusalsGiveTheSystemsReasonAndTheFullPath) {
  ScratchFolder folder;
  folder.Folder(L"key.bmp");
  folder.Write(L"held.bmp", Pattern(10));
  folder.Sized(L"huge.bmp", int64_t{512} * 1024 * 1024 + 1);  // one byte over the limit
  // Held open for writing by someone else: this reader allows others to read only, so it cannot open.
  HANDLE writer = CreateFileW(L"held.bmp", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  const struct {
    const char* name;
    std::string error;
    std::string full_path;
  } cases[] = {
      {"missing.bmp", SystemErrorText(ERROR_FILE_NOT_FOUND), folder.Full(L"missing.bmp")},
      {"no such folder\\key.bmp", SystemErrorText(ERROR_PATH_NOT_FOUND), folder.Full(L"no such folder\\key.bmp")},
      {"key.bmp", SystemErrorText(ERROR_ACCESS_DENIED), folder.Full(L"key.bmp")},  // a directory
      {"held.bmp", SystemErrorText(ERROR_SHARING_VIOLATION), folder.Full(L"held.bmp")},
      {"huge.bmp", "File too large", folder.Full(L"huge.bmp")},
      {"NUL", "Not a regular file", "\\\\.\\NUL"},
  };
  for (const auto& c : cases) {
    const auto file = ReadWholeFile(c.name);
    EXPECT_FALSE(file.ok) << c.name;
    EXPECT_TRUE(file.bytes.empty()) << c.name;
    EXPECT_EQ(file.error, c.error) << c.name;
    EXPECT_EQ(file.full_path, c.full_path) << c.name;
  }
  CloseHandle(writer);
}

TEST(ReadWholeFile, FullPathIsResolvedAsTheSystemResolvesIt) {
  ScratchFolder folder;
  folder.Folder(L"sub");
  EXPECT_EQ(ReadWholeFile("sub\\..\\key.bmp").full_path, folder.Full(L"key.bmp"));
  EXPECT_EQ(ReadWholeFile("sub/key.bmp").full_path, folder.Full(L"sub\\key.bmp"));
  EXPECT_EQ(ReadWholeFile("C:\\elsewhere\\key.bmp").full_path, "C:\\elsewhere\\key.bmp");
}

// On Windows nobody can write a file while this reader holds it, but under Wine a Linux program can, and
// Linux has files that say they hold 0 bytes and then give more: /proc/self/pagemap gives 8 bytes for each
// page of the address space. Such a file is read to its end and refused once more than the limit has come,
// never returned cut short.
TEST(ReadWholeFile, AFileThatGrowsPastTheLimitWhileReadIsRefused) {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr) {
    GTEST_SKIP() << "not under Wine: on Windows no file can grow while this reader holds it";
  }
  // Measured under Wine: a 32-bit process finds no room for the 512 MiB it must hold before it can tell
  // (std::bad_alloc, after about 300 ms).
  if (sizeof(void*) < 8) GTEST_SKIP() << "a 32-bit process has no room for the 512 MiB read before the refusal";
  const auto file = ReadWholeFile("Z:\\proc\\self\\pagemap");
  EXPECT_FALSE(file.ok);
  EXPECT_EQ(file.error, "File too large");
  EXPECT_TRUE(file.bytes.empty());
}

}  // namespace
