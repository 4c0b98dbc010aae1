/*
 * Converts between the program's 8-bit texts and Unicode under one process-wide code page.
 * Code-page-1251 bytes map through a fixed table for their upper half, and UTF-8 is read by
 * NextCodePoint and written by AppendUtf8. Every conversion reads ansi_code_page when it runs, so
 * SetAnsiCodePage must come before any text is made. Under UTF-8, texts pass through unchanged
 * wherever the target is also UTF-8.
 */
#include "forms/core/ansi_string.h"

#include <array>

namespace forms {
namespace {

// The upper half of code page 1251 (0x80..0xFF); 0x98 is unassigned and maps to U+FFFD.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0  А..З
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8  И..П
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0  Р..Ч
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8  Ш..Я
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0  а..з
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8  и..п
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0  р..ч
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8  ш..я
};

// Encodes one code point in one to four bytes, chosen by its range. For example, U+0410 is below
// 0x800, so it becomes 0xC0|(0x410>>6) = 0xD0 followed by 0x80|(0x410&0x3F) = 0x90.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Read by every conversion here; it stays Cyrillic until SetAnsiCodePage changes it.
CodePage ansi_code_page = CodePage::Cyrillic;

}  // namespace

void SetAnsiCodePage(CodePage code_page) { ansi_code_page = code_page; }

CodePage AnsiCodePage() { return ansi_code_page; }

std::u32string AnsiToUnicode(std::string_view text) {
  std::u32string codepoints;
  // One byte never yields more than one code point, so the text's size bounds the result.
  codepoints.reserve(text.size());
  if (ansi_code_page == CodePage::Utf8) {
    for (size_t i = 0; i < text.size();) codepoints.push_back(NextCodePoint(text, i));
  } else {
    for (const char c : text) codepoints.push_back(Cp1251ToUnicode(static_cast<unsigned char>(c)));
  }
  return codepoints;
}

// The caller must keep i below text.size(). The lead byte's high bits give the number of
// continuation bytes, and 0x3F >> extra keeps its payload bits. For example, 0xD0 0x90 gives 0x10,
// then (0x10 << 6) | 0x10 = 0x410.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  // A continuation byte (0x80..0xBF) in lead position gives U+FFFD and is consumed on its own.
  if (extra < 0) return 0xFFFD;
  char32_t cp = lead & (0x3F >> extra);
  for (; extra > 0; --extra) {
    // On a missing or non-continuation byte, i stays on that byte, so the next call reads it as a
    // new lead.
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

char32_t Cp1251ToUnicode(unsigned char byte) {
  // Bytes below 0x80 have the same value in 1251 and in Unicode.
  return byte < 0x80 ? char32_t{byte} : char32_t{kUpperHalf[byte - 0x80]};
}

AnsiString Utf8ToAnsi(std::string_view utf8) {
  // The UTF-8 source is returned as it is, without being checked.
  if (ansi_code_page == CodePage::Utf8) return AnsiString(utf8);
  AnsiString out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    // The table is searched linearly. U+FFFD is never matched, so malformed input and the table's
    // unassigned slot both give '?'.
    char mapped = '?';
    for (size_t k = 0; k < kUpperHalf.size(); ++k) {
      if (kUpperHalf[k] == cp && cp != 0xFFFD) {
        mapped = static_cast<char>(0x80 + k);
        break;
      }
    }
    out += mapped;
  }
  return out;
}

std::string AnsiToUtf8(const AnsiString& text) {
  if (ansi_code_page == CodePage::Utf8) return text;
  std::string out;
  // Upper-half characters take two or three UTF-8 bytes each, so this is only a starting size.
  out.reserve(text.size() * 2);
  for (const char c : text) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

AnsiString IntToStr(int32_t value) { return std::to_string(value); }

}  // namespace forms
