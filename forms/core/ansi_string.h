// Screen texts are held as 8-bit strings in the program's ANSI code page, the way the programs' 8-bit text
// calls take them: Windows' Cyrillic code page (1251), unless the program chooses UTF-8 for texts in
// letters 1251 lacks. They are decoded to Unicode only to find glyphs and to hand captions, messages and
// announcements to the platform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace forms {

using AnsiString = std::string;  // bytes in the program's ANSI code page

// The code page of a program's 8-bit texts. Windows keeps one a process (CP_ACP): the system's, or UTF-8
// (65001) for a program whose manifest asks for it; the layer does the same, with 1251 as the system's.
// A program chooses once, at its start, before it makes any text.
enum class CodePage : uint16_t { Cyrillic = 1251, Utf8 = 65001 };
void SetAnsiCodePage(CodePage code_page);
CodePage AnsiCodePage();

// The characters of a text in the program's code page, for finding glyphs.
std::u32string AnsiToUnicode(std::string_view text);

// The Unicode character of one code-page-1251 byte.
char32_t Cp1251ToUnicode(unsigned char byte);

// Decodes the UTF-8 sequence that starts at text[i] and moves i past it; malformed input gives U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& i);

// Converts UTF-8 source text into the program's code page; under 1251 a character the code page lacks
// becomes '?', under UTF-8 the text stays as it is.
AnsiString Utf8ToAnsi(std::string_view utf8);

// Converts a text in the program's code page into UTF-8, for window captions and logs.
std::string AnsiToUtf8(const AnsiString& text);

// A number as plain signed decimal: a minus sign for negative values, no leading zeros or grouping.
AnsiString IntToStr(int32_t value);

}  // namespace forms
