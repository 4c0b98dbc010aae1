// Facts about the Tahoma face that every text engine shares: its text cell and the advance width of each
// character the programs can draw. An engine that draws with another face, where Tahoma is missing, sets
// that face's text in the cells and advances given here (see stand_in_fit.h), so that every text stays
// where Tahoma would put it.
//
// Where the numbers come from: measured with FreeType from Wine's Tahoma-compatible face, tahoma.ttf of
// Debian's fonts-wine 8.0 ("Tahoma" regular): head.unitsPerEm, OS/2 usWinAscent and usWinDescent, and the
// hmtx advance width of the glyph that the face's Unicode cmap gives each character. The table holds every
// printable character of code page 1251 that the face has: all but ten Serbian and Macedonian letters
// (Ђ Љ Њ Ћ Џ ђ љ њ ћ џ), for which the face has no glyph and shows its .notdef box.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "forms/core/font_engine.h"

namespace forms::tahoma {

inline constexpr int kUnitsPerEm = 2048;
inline constexpr int kWinAscent = 2049;
inline constexpr int kWinDescent = 423;

struct CharAdvance {
  char32_t code_point;
  uint16_t units;
};

// Sorted by code point.
// clang-format off
inline constexpr std::array<CharAdvance, 212> kAdvances = {{
    {0x0020,  639}, {0x0021,  680}, {0x0022,  821}, {0x0023, 1491}, {0x0024, 1118},  // sp ! " # $
    {0x0025, 2001}, {0x0026, 1380}, {0x0027,  432}, {0x0028,  784}, {0x0029,  784},  // % & ' ( )
    {0x002A, 1118}, {0x002B, 1491}, {0x002C,  621}, {0x002D,  743}, {0x002E,  621},  // * + , - .
    {0x002F,  782}, {0x0030, 1118}, {0x0031, 1118}, {0x0032, 1118}, {0x0033, 1118},  // / 0 1 2 3
    {0x0034, 1118}, {0x0035, 1118}, {0x0036, 1118}, {0x0037, 1118}, {0x0038, 1118},  // 4 5 6 7 8
    {0x0039, 1118}, {0x003A,  725}, {0x003B,  725}, {0x003C, 1491}, {0x003D, 1491},  // 9 : ; < =
    {0x003E, 1491}, {0x003F,  971}, {0x0040, 1862}, {0x0041, 1229}, {0x0042, 1206},  // > ? @ A B
    {0x0043, 1231}, {0x0044, 1389}, {0x0045, 1149}, {0x0046, 1067}, {0x0047, 1366},  // C D E F G
    {0x0048, 1382}, {0x0049,  764}, {0x004A,  854}, {0x004B, 1204}, {0x004C, 1020},  // H I J K L
    {0x004D, 1579}, {0x004E, 1366}, {0x004F, 1450}, {0x0050, 1128}, {0x0051, 1450},  // M N O P Q
    {0x0052, 1272}, {0x0053, 1141}, {0x0054, 1196}, {0x0055, 1343}, {0x0056, 1223},  // R S T U V
    {0x0057, 1847}, {0x0058, 1190}, {0x0059, 1180}, {0x005A, 1145}, {0x005B,  784},  // W X Y Z [
    {0x005C,  782}, {0x005D,  784}, {0x005E, 1491}, {0x005F, 1118}, {0x0060, 1118},  // \ ] ^ _ `
    {0x0061, 1075}, {0x0062, 1133}, {0x0063,  944}, {0x0064, 1133}, {0x0065, 1077},  // a b c d e
    {0x0066,  651}, {0x0067, 1133}, {0x0068, 1143}, {0x0069,  469}, {0x006A,  578},  // f g h i j
    {0x006B, 1020}, {0x006C,  469}, {0x006D, 1720}, {0x006E, 1143}, {0x006F, 1112},  // k l m n o
    {0x0070, 1133}, {0x0071, 1133}, {0x0072,  737}, {0x0073,  913}, {0x0074,  684},  // p q r s t
    {0x0075, 1143}, {0x0076, 1020}, {0x0077, 1520}, {0x0078, 1014}, {0x0079, 1020},  // u v w x y
    {0x007A,  909}, {0x007B,  983}, {0x007C,  782}, {0x007D,  983}, {0x007E, 1491},  // z { | } ~
    {0x00A0,  639}, {0x00A4, 1118}, {0x00A6,  782}, {0x00A7, 1118}, {0x00A9, 1903},  // nbsp ¤ ¦ § ©
    {0x00AB, 1174}, {0x00AC, 1491}, {0x00AD,  744}, {0x00AE, 1903}, {0x00B0,  965},  // « ¬ shy ® °
    {0x00B1, 1491}, {0x00B5, 1163}, {0x00B6, 1118}, {0x00B7,  621}, {0x00BB, 1174},  // ± µ ¶ · »
    {0x0401, 1149}, {0x0403, 1039}, {0x0404, 1228}, {0x0405, 1141}, {0x0406,  764},  // Ё Ѓ Є Ѕ І
    {0x0407,  764}, {0x0408,  853}, {0x040C, 1234}, {0x040E, 1178}, {0x0410, 1229},  // Ї Ј Ќ Ў А
    {0x0411, 1206}, {0x0412, 1206}, {0x0413, 1039}, {0x0414, 1400}, {0x0415, 1149},  // Б В Г Д Е
    {0x0416, 1831}, {0x0417, 1091}, {0x0418, 1372}, {0x0419, 1372}, {0x041A, 1204},  // Ж З И Й К
    {0x041B, 1388}, {0x041C, 1579}, {0x041D, 1382}, {0x041E, 1450}, {0x041F, 1383},  // Л М Н О П
    {0x0420, 1128}, {0x0421, 1231}, {0x0422, 1196}, {0x0423, 1178}, {0x0424, 1533},  // Р С Т У Ф
    {0x0425, 1190}, {0x0426, 1403}, {0x0427, 1302}, {0x0428, 1932}, {0x0429, 1962},  // Х Ц Ч Ш Щ
    {0x042A, 1412}, {0x042B, 1615}, {0x042C, 1193}, {0x042D, 1228}, {0x042E, 1948},  // Ъ Ы Ь Э Ю
    {0x042F, 1252}, {0x0430, 1075}, {0x0431, 1126}, {0x0432, 1074}, {0x0433,  850},  // Я а б в г
    {0x0434, 1143}, {0x0435, 1078}, {0x0436, 1496}, {0x0437,  937}, {0x0438, 1154},  // д е ж з и
    {0x0439, 1154}, {0x043A, 1020}, {0x043B, 1137}, {0x043C, 1308}, {0x043D, 1153},  // й к л м н
    {0x043E, 1112}, {0x043F, 1154}, {0x0440, 1132}, {0x0441,  945}, {0x0442,  956},  // о п р с т
    {0x0443, 1020}, {0x0444, 1556}, {0x0445, 1014}, {0x0446, 1171}, {0x0447, 1112},  // у ф х ц ч
    {0x0448, 1594}, {0x0449, 1618}, {0x044A, 1164}, {0x044B, 1419}, {0x044C, 1025},  // ш щ ъ ы ь
    {0x044D,  965}, {0x044E, 1560}, {0x044F, 1025}, {0x0451, 1078}, {0x0453,  850},  // э ю я ё ѓ
    {0x0454,  965}, {0x0455,  914}, {0x0456,  468}, {0x0457,  468}, {0x0458,  577},  // є ѕ і ї ј
    {0x045C, 1020}, {0x045E, 1020}, {0x0490, 1039}, {0x0491,  850}, {0x2013, 1118},  // ќ ў Ґ ґ –
    {0x2014, 1862}, {0x2018,  432}, {0x2019,  432}, {0x201A,  432}, {0x201C,  821},  // — ‘ ’ ‚ “
    {0x201D,  821}, {0x201E,  813}, {0x2020, 1118}, {0x2021, 1118}, {0x2022,  932},  // ” „ † ‡ •
    {0x2026, 1673}, {0x2030, 2849}, {0x2039,  784}, {0x203A,  784}, {0x20AC, 1118},  // … ‰ ‹ › €
    {0x2116, 1366}, {0x2122, 1794},                                                  // № ™
}};
// clang-format on
static_assert(std::is_sorted(kAdvances.begin(), kAdvances.end(),
                             [](const CharAdvance& a, const CharAdvance& b) {
                               return a.code_point < b.code_point;
                             }));

// The Latin letters the translated texts can use, measured the same way: every letter of Latin-1 and Latin
// Extended-A (U+00C0..U+017F) the face has. The face lacks 35 of Extended-A's rarer letters (Ĳ, Ŀ, Ŋ, Ō,
// Ŗ, Ŝ, Ŧ, Ũ, Ŭ, Ŵ, Ŷ, ſ and their partners among them); no table may use those. They are kept apart from
// kAdvances, which the stand-in's choice compares faces over, so that the choice stays what it was for
// the code page's characters.
// clang-format off
inline constexpr std::array<CharAdvance, 157> kLatinAdvances = {{
    {0x00C0, 1229}, {0x00C1, 1229}, {0x00C2, 1229}, {0x00C3, 1229}, {0x00C4, 1229},     // À Á Â Ã Ä
    {0x00C5, 1229}, {0x00C6, 1870}, {0x00C7, 1231}, {0x00C8, 1149}, {0x00C9, 1149},     // Å Æ Ç È É
    {0x00CA, 1149}, {0x00CB, 1149}, {0x00CC,  764}, {0x00CD,  764}, {0x00CE,  764},     // Ê Ë Ì Í Î
    {0x00CF,  764}, {0x00D0, 1430}, {0x00D1, 1366}, {0x00D2, 1450}, {0x00D3, 1450},     // Ï Ð Ñ Ò Ó
    {0x00D4, 1450}, {0x00D5, 1450}, {0x00D6, 1450}, {0x00D7, 1491}, {0x00D8, 1450},     // Ô Õ Ö × Ø
    {0x00D9, 1343}, {0x00DA, 1343}, {0x00DB, 1343}, {0x00DC, 1343}, {0x00DD, 1180},     // Ù Ú Û Ü Ý
    {0x00DE, 1157}, {0x00DF, 1122}, {0x00E0, 1075}, {0x00E1, 1075}, {0x00E2, 1075},     // Þ ß à á â
    {0x00E3, 1075}, {0x00E4, 1075}, {0x00E5, 1075}, {0x00E6, 1802}, {0x00E7,  944},     // ã ä å æ ç
    {0x00E8, 1077}, {0x00E9, 1077}, {0x00EA, 1077}, {0x00EB, 1077}, {0x00EC,  469},     // è é ê ë ì
    {0x00ED,  469}, {0x00EE,  469}, {0x00EF,  469}, {0x00F0, 1118}, {0x00F1, 1143},     // í î ï ð ñ
    {0x00F2, 1112}, {0x00F3, 1112}, {0x00F4, 1112}, {0x00F5, 1112}, {0x00F6, 1112},     // ò ó ô õ ö
    {0x00F7, 1491}, {0x00F8, 1112}, {0x00F9, 1143}, {0x00FA, 1143}, {0x00FB, 1143},     // ÷ ø ù ú û
    {0x00FC, 1143}, {0x00FD, 1020}, {0x00FE, 1133}, {0x00FF, 1020}, {0x0100, 1229},     // ü ý þ ÿ Ā
    {0x0101, 1075}, {0x0102, 1229}, {0x0103, 1075}, {0x0104, 1229}, {0x0105, 1075},     // ā Ă ă Ą ą
    {0x0106, 1231}, {0x0107,  944}, {0x0108, 1231}, {0x0109,  944}, {0x010A, 1231},     // Ć ć Ĉ ĉ Ċ
    {0x010B,  956}, {0x010C, 1231}, {0x010D,  944}, {0x010E, 1389}, {0x010F, 1407},     // ċ Č č Ď ď
    {0x0110, 1389}, {0x0111, 1133}, {0x0112, 1149}, {0x0113, 1077}, {0x0114, 1149},     // Đ đ Ē ē Ĕ
    {0x0115, 1077}, {0x0116, 1149}, {0x0117, 1077}, {0x0118, 1149}, {0x0119, 1077},     // ĕ Ė ė Ę ę
    {0x011A, 1149}, {0x011B, 1077}, {0x011C, 1366}, {0x011D, 1133}, {0x011E, 1366},     // Ě ě Ĝ ĝ Ğ
    {0x011F, 1133}, {0x0120, 1366}, {0x0121, 1133}, {0x0122, 1366}, {0x0123, 1133},     // ğ Ġ ġ Ģ ģ
    {0x0124, 1382}, {0x0125, 1143}, {0x0126, 1382}, {0x0127, 1143}, {0x0128,  764},     // Ĥ ĥ Ħ ħ Ĩ
    {0x0129,  469}, {0x012A,  764}, {0x012B,  469}, {0x012C,  764}, {0x012D,  469},     // ĩ Ī ī Ĭ ĭ
    {0x012E,  764}, {0x012F,  469}, {0x0130,  764}, {0x0131,  469}, {0x0139, 1020},     // Į į İ ı Ĺ
    {0x013A,  469}, {0x013D, 1020}, {0x013E,  469}, {0x0141, 1238}, {0x0142,  561},     // ĺ Ľ ľ Ł ł
    {0x0143, 1366}, {0x0144, 1143}, {0x0147, 1366}, {0x0148, 1143}, {0x0150, 1450},     // Ń ń Ň ň Ő
    {0x0151, 1112}, {0x0152, 2001}, {0x0153, 1862}, {0x0154, 1272}, {0x0155,  737},     // ő Œ œ Ŕ ŕ
    {0x0158, 1272}, {0x0159,  737}, {0x015A, 1141}, {0x015B,  913}, {0x015E, 1141},     // Ř ř Ś ś Ş
    {0x015F,  913}, {0x0160, 1141}, {0x0161,  913}, {0x0162, 1196}, {0x0163,  684},     // ş Š š Ţ ţ
    {0x0164, 1196}, {0x0165,  684}, {0x016A, 1343}, {0x016B, 1143}, {0x016E, 1343},     // Ť ť Ū ū Ů
    {0x016F, 1143}, {0x0170, 1343}, {0x0171, 1143}, {0x0172, 1343}, {0x0173, 1143},     // ů Ű ű Ų ų
    {0x0178, 1180}, {0x0179, 1145}, {0x017A,  909}, {0x017B, 1145}, {0x017C,  909},     // Ÿ Ź ź Ż ż
    {0x017D, 1145}, {0x017E,  909},                                                     // Ž ž
}};
// clang-format on
static_assert(std::is_sorted(kLatinAdvances.begin(), kLatinAdvances.end(),
                             [](const CharAdvance& a, const CharAdvance& b) {
                               return a.code_point < b.code_point;
                             }));

// Tahoma's advance width of a character, in font units; nothing for a character outside both tables.
constexpr std::optional<int> AdvanceUnits(char32_t code_point) {
  const auto in = [&](const auto& table) -> std::optional<int> {
    const auto found = std::lower_bound(table.begin(), table.end(), code_point,
                                        [](const CharAdvance& a, char32_t c) { return a.code_point < c; });
    if (found == table.end() || found->code_point != code_point) return std::nullopt;
    return found->units;
  };
  if (const std::optional<int> units = in(kAdvances)) return units;
  return in(kLatinAdvances);
}

// units × em ÷ units per em, rounded to the nearest whole pixel, halves away from zero.
constexpr int ScaleToPixels(long units, int em_pixels, long units_per_em = kUnitsPerEm) {
  const long long scaled = static_cast<long long>(units) * em_pixels;
  const long long half = units_per_em / 2;
  return static_cast<int>(scaled >= 0 ? (scaled + half) / units_per_em : -((-scaled + half) / units_per_em));
}

// Tahoma's text cell at an em height. Windows sizes a TrueType cell by usWinAscent and usWinDescent, each
// scaled to the em height and rounded on its own.
constexpr FontMetrics CellMetrics(int em_pixels) {
  return {ScaleToPixels(kWinAscent, em_pixels), ScaleToPixels(kWinDescent, em_pixels)};
}

}  // namespace forms::tahoma
