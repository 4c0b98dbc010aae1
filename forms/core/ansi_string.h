// Screen texts are held as 8-bit strings in the Windows Cyrillic code page (1251), the way the
// programs' 8-bit text calls take them. They are decoded to Unicode only to find glyphs and to hand
// captions to the window system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

using AnsiString = std::string;  // bytes in code page 1251

// The Unicode character of one code-page-1251 byte.
char32_t Cp1251ToUnicode(unsigned char byte);

// Decodes the UTF-8 sequence that starts at text[i] and moves i past it; malformed input gives U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& i);

// Converts UTF-8 source text into code page 1251; a character the code page lacks becomes '?'.
AnsiString Utf8ToAnsi(std::string_view utf8);

// Converts a code-page-1251 text into UTF-8, for window captions and logs.
std::string AnsiToUtf8(const AnsiString& text);

// A number as plain signed decimal: a minus sign for negative values, no leading zeros or grouping.
AnsiString IntToStr(int32_t value);

}  // namespace forms
