/*
 * Converts between UTF-8 and UTF-16 with the two-call pattern of the Windows conversion functions:
 * the first call measures the output, and the second fills a string of exactly that size.
 * SystemErrorText gets the system's text for an error code into a buffer the system allocates,
 * trims its tail and turns it into UTF-8 with Narrow. Empty input, or a failed measurement, gives
 * an empty string.
 */
#include "forms/win32/wide_text.h"

#include <climits>

namespace forms::win32 {

std::wstring Widen(const std::string& utf8) {
  // A zero length would make the measuring call fail, so empty input returns at once; sizes past
  // INT_MAX do not fit the int length parameter.
  if (utf8.empty() || utf8.size() > INT_MAX) return {};
  const int in = static_cast<int>(utf8.size());
  // With an explicit length rather than -1, no terminating null is counted, so n is exactly the
  // string's size.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), in, wide.data(), n);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty() || wide.size() > INT_MAX) return {};
  const int in = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), in, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), in, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::string SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  // Language 0: the user's language, as the system's own error reports use.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text;
  // length counts the characters stored, without the terminating null.
  if (length > 0 && buffer != nullptr) text.assign(buffer, length);
  if (buffer != nullptr) LocalFree(buffer);
  // The system's texts end in a full stop and a line break ("File not found.\r\n").
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t' || text.back() == L'\r' ||
                           text.back() == L'\n' || text.back() == L'.')) {
    text.pop_back();
  }
  // A code the system has no text for, such as 12345, gives "System error 12345".
  if (text.empty()) return "System error " + std::to_string(code);
  return Narrow(text);
}

}  // namespace forms::win32
