/*
 * Checks conversion between UTF-8 and the one-byte-per-character code page 1251 text: Cyrillic
 * converts and back unchanged, characters outside the page and cut UTF-8 sequences become '?', and
 * IntToStr gives plain signed decimals.
 */
#include <gtest/gtest.h>

#include "forms/core/ansi_string.h"

namespace {

using namespace forms;

TEST(AnsiString, CyrillicTextsAreOneBytePerCharacterAndRoundTrip) {
  // Lengths count characters, not UTF-8 bytes: "НЕ СХОДИЛ" takes 17 bytes in UTF-8 but 9 here.
  const std::pair<const char*, size_t> cases[] = {
      {"КАМЕНЬ-НОЖНИЦЫ-БУМАГА", 21}, {"НЕ СХОДИЛ", 9}, {"  БУМАГА  ", 10}, {"ёЁ№", 3}, {" Enter - GAME ", 14}};
  for (const auto& [utf8, length] : cases) {
    const AnsiString ansi = Utf8ToAnsi(utf8);
    EXPECT_EQ(ansi.size(), length) << utf8;
    EXPECT_EQ(AnsiToUtf8(ansi), utf8);
  }
  // Code page 1251 puts А first at 0xC0 and я last at 0xFF.
  EXPECT_EQ(static_cast<unsigned char>(Utf8ToAnsi("А")[0]), 0xC0);
  EXPECT_EQ(static_cast<unsigned char>(Utf8ToAnsi("я")[0]), 0xFF);
  EXPECT_EQ(Cp1251ToUnicode(0xC0), U'А');
}

TEST(AnsiString, CharactersOutsideTheCodePageAndBrokenUtf8BecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToAnsi("a\xE2\x98\x83z"), "a?z");  // a snowman
  EXPECT_EQ(Utf8ToAnsi("a\xD0z"), "a?z");          // a cut sequence
}

TEST(IntToStr, PlainSignedDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(370), "370");
  EXPECT_EQ(IntToStr(-5), "-5");
  EXPECT_EQ(IntToStr(2147483647), "2147483647");
}

}  // namespace
