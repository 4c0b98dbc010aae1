// UTF-8 and UTF-16 texts, and the system's error descriptions.
#include <gtest/gtest.h>

#include "forms/win32/wide_text.h"

namespace {

using forms::win32::Narrow;
using forms::win32::SystemErrorText;
using forms::win32::Widen;

TEST(WideText, Utf8AndUtf16TextsConvertBothWays) {
  // Each case is one text in both encodings. Both directions must reproduce the other exactly.
  const struct {
    std::string utf8;
    std::wstring wide;
  } cases[] = {
      {"", L""},
      {"duelpick", L"duelpick"},
      {"КАМЕНЬ-НОЖНИЦЫ-БУМАГА  ", L"\u041A\u0410\u041C\u0415\u041D\u042C-\u041D\u041E\u0416\u041D\u0418\u0426\u042B-"
                                  L"\u0411\u0423\u041C\u0410\u0413\u0410  "},
      {"Cannot open file \"C:\\ключ.bmp\".", L"Cannot open file \"C:\\\u043A\u043B\u044E\u0447.bmp\"."},
      {"\xF0\x9F\x98\x80", L"\U0001F600"},  // beyond 16 bits: a surrogate pair
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  // The embedded-NUL case is built with an explicit length of 3, so both conversions must go by
  // length rather than stop at the first zero.
  for (const auto& c : cases) {
    EXPECT_EQ(Widen(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(Narrow(c.wide), c.utf8) << c.utf8;
  }
}

TEST(WideText, BrokenSequencesBecomeReplacementCharacters) {
  // An invalid byte and a truncated lead byte each become a single U+FFFD. A lone high surrogate
  // narrows to the three UTF-8 bytes of U+FFFD.
  EXPECT_EQ(Widen("a\xFF" "b"), L"a\uFFFD" L"b");
  EXPECT_EQ(Widen("\xD0"), L"\uFFFD");  // cut short
  EXPECT_EQ(Narrow(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(SystemErrorText, IsTheSystemsTextWithoutTrailingFullStopsAndLineBreaks) {
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
    const std::string text = SystemErrorText(code);
    ASSERT_FALSE(text.empty()) << code;
    const char last = text.back();
    // The system's message must come back with no trailing full stop, space, tab, CR or LF.
    EXPECT_TRUE(last != '.' && last != '\n' && last != '\r' && last != ' ' && last != '\t') << code << ": " << text;
    EXPECT_EQ(text.find("System error"), std::string::npos) << code << ": the system has a text for it";
  }
  // A code without system text falls back to "System error" plus the decimal code: 0x2FFFFFFF
  // gives 805306367.
  EXPECT_EQ(SystemErrorText(0x2FFFFFFF), "System error 805306367");
}

}  // namespace
