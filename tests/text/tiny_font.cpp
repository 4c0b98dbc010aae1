/*
 * Serializes a TinyFont into the bytes of a TrueType file, and writes such bytes to a temporary
 * file for a test. Build turns each glyph's rectangles into a simple glyf outline, records each
 * glyph's offset for loca, and collects the maxima that head, hhea and maxp need. It then adds
 * cmap and name, and OS/2 only when win_ascent_descent is set. The tables sit in a std::map keyed
 * by tag, so both the directory and the data come out in tag order. A Bytes writer emits every
 * field big-endian, and TempFile names each file from the process id and a counter so that several
 * fonts in one run get separate files.
 */
#include "tiny_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <fstream>
#include <map>
#include <string_view>

namespace forms::text::testing {
namespace {

// Big-endian byte writer for sfnt tables.
class Bytes {
 public:
  void U8(unsigned v) { data_.push_back(static_cast<uint8_t>(v)); }
  // High byte first, so 0x1234 is written as 0x12 then 0x34.
  void U16(unsigned v) {
    U8(v >> 8 & 0xFF);
    U8(v & 0xFF);
  }
  // Goes through int16_t so that negative values come out in two's complement; for example, -200
  // is written as 0xFF38.
  void I16(int v) { U16(static_cast<uint16_t>(static_cast<int16_t>(v))); }
  void U32(uint32_t v) {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  void Zeros(std::size_t n) { data_.insert(data_.end(), n, 0); }
  void Append(const std::vector<uint8_t>& more) { data_.insert(data_.end(), more.begin(), more.end()); }
  // Build rounds every table's offset up to a multiple of four, and glyph records end here too, so
  // every loca offset stays a multiple of four.
  void PadTo4() {
    while (data_.size() % 4 != 0) U8(0);
  }
  std::size_t size() const { return data_.size(); }
  const std::vector<uint8_t>& data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

// Adds the table as big-endian 32-bit words with unsigned wraparound, and fills a short last word
// with zero bytes; for example, the bytes 01 02 03 04 05 06 sum to 0x01020304 + 0x05060000.
uint32_t Checksum(const std::vector<uint8_t>& table) {
  uint32_t sum = 0;
  for (std::size_t i = 0; i < table.size(); i += 4) {
    uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < table.size() ? table[i + k] : 0u);
    sum += word;
  }
  return sum;
}

struct Box {
  // The box starts inverted, so the first Add sets all four edges, and empty() stays true until a
  // rectangle has been added.
  int x_min = INT_MAX, y_min = INT_MAX, x_max = INT_MIN, y_max = INT_MIN;
  bool empty() const { return x_min > x_max; }
  void Add(const TinyRect& r) {
    x_min = std::min(x_min, r.x0);
    y_min = std::min(y_min, r.y0);
    x_max = std::max(x_max, r.x1);
    y_max = std::max(y_max, r.y1);
  }
};

Box BoundsOf(const TinyGlyph& glyph) {
  Box box;
  for (const TinyRect& r : glyph.rects) box.Add(r);
  return box;
}

// A simple glyph: one clockwise four-point contour per rectangle, every point on the curve, coordinates
// as full 16-bit deltas, no instructions.
std::vector<uint8_t> GlyphData(const TinyGlyph& glyph) {
  Bytes out;
  // A glyph without rectangles writes no bytes, so its loca entry equals the next one, which is
  // how an outline-less glyph is marked.
  if (glyph.rects.empty()) return {};
  const Box box = BoundsOf(glyph);
  out.I16(static_cast<int>(glyph.rects.size()));
  out.I16(box.x_min);
  out.I16(box.y_min);
  out.I16(box.x_max);
  out.I16(box.y_max);
  // endPtsOfContours holds the last point index of each four-point contour: 3, 7, 11 and so on.
  for (std::size_t i = 0; i < glyph.rects.size(); ++i) out.U16(static_cast<unsigned>(i * 4 + 3));
  out.U16(0);                                                             // instructionLength
  // One flag per point and no repeat flags, so the flag count must equal the point count written
  // below.
  for (std::size_t i = 0; i < glyph.rects.size() * 4; ++i) out.U8(0x01);  // on curve, long x, long y
  std::vector<std::array<int, 2>> points;
  for (const TinyRect& r : glyph.rects) {
    // The path goes up the left side, across the top and down the right side, which is clockwise
    // with y up, given x0 < x1 and y0 < y1.
    points.push_back({r.x0, r.y0});
    points.push_back({r.x0, r.y1});
    points.push_back({r.x1, r.y1});
    points.push_back({r.x1, r.y0});
  }
  // All x deltas come first, then all y deltas. Each delta is taken from the previous point across
  // every contour, starting from 0; for example, rect (100,0,300,700) gives x deltas 100,0,200,0
  // and y deltas 0,700,0,-700.
  for (int axis = 0; axis < 2; ++axis) {
    int previous = 0;
    for (const auto& p : points) {
      out.I16(p[axis] - previous);
      previous = p[axis];
    }
  }
  out.PadTo4();
  return out.data();
}

// cmap with one Windows Unicode BMP subtable, format 4, one segment per mapped character.
std::vector<uint8_t> CmapTable(std::vector<std::pair<char16_t, uint16_t>> charmap) {
  // Format 4 segments must ascend by code, and the closing 0xFFFF segment is appended after the
  // sort so that it stays last.
  std::sort(charmap.begin(), charmap.end());
  charmap.emplace_back(0xFFFF, 0);  // the closing segment every format 4 subtable ends with
  const unsigned segments = static_cast<unsigned>(charmap.size());
  // power is the largest power of two not above the segment count. For example, 4 characters plus
  // the closing segment make 5 segments, giving power 4 and log2 2, so searchRange is 8,
  // entrySelector is 2 and rangeShift is 10 − 8 = 2.
  unsigned power = 1, log2 = 0;
  while (power * 2 <= segments) {
    power *= 2;
    ++log2;
  }
  Bytes sub;
  sub.U16(4);
  // The length is 16 fixed bytes (seven header words plus reservedPad) and four two-byte arrays
  // with one entry per segment.
  sub.U16(16 + segments * 8);
  sub.U16(0);
  sub.U16(segments * 2);
  sub.U16(power * 2);
  sub.U16(log2);
  sub.U16(segments * 2 - power * 2);
  for (const auto& [code, glyph] : charmap) sub.U16(code);  // endCode
  // reservedPad, which sits between the endCode and startCode arrays.
  sub.U16(0);
  for (const auto& [code, glyph] : charmap) sub.U16(code);  // startCode
  for (const auto& [code, glyph] : charmap) {               // idDelta
    // The delta is glyph minus code modulo 65536, so code + delta lands on the glyph; 'A' (0x41)
    // mapped to glyph 3 gives 0xFFC2. Delta 1 sends 0xFFFF to glyph 0.
    sub.U16(code == 0xFFFF ? 1u : static_cast<uint16_t>(glyph - code));
  }
  // A zero idRangeOffset makes the delta apply directly, so no glyphIdArray follows.
  for (std::size_t i = 0; i < charmap.size(); ++i) sub.U16(0);  // idRangeOffset

  Bytes out;
  // Version 0 with one encoding record; the subtable starts at offset 12, after the 4-byte header
  // and the single 8-byte record.
  out.U16(0);
  out.U16(1);
  out.U16(3);  // Windows
  out.U16(1);  // Unicode BMP
  out.U32(12);
  out.Append(sub.data());
  return out.data();
}

}  // namespace

std::vector<uint8_t> TinyFont::Build() const {
  std::map<std::string, std::vector<uint8_t>> tables;  // ordered by tag, as the directory wants

  Bytes glyf;
  std::vector<uint32_t> loca;
  Box font_box;
  unsigned max_points = 0, max_contours = 0, max_advance = 0;
  for (const TinyGlyph& glyph : glyphs) {
    // Each glyph's start offset goes into loca, and the entry pushed after the loop marks where
    // the last glyph ends, so each glyph's length is the difference between neighbouring entries.
    loca.push_back(static_cast<uint32_t>(glyf.size()));
    glyf.Append(GlyphData(glyph));
    for (const TinyRect& r : glyph.rects) font_box.Add(r);
    max_points = std::max(max_points, static_cast<unsigned>(glyph.rects.size() * 4));
    max_contours = std::max(max_contours, static_cast<unsigned>(glyph.rects.size()));
    max_advance = std::max(max_advance, static_cast<unsigned>(glyph.advance));
  }
  loca.push_back(static_cast<uint32_t>(glyf.size()));
  // When no glyph has rectangles, the inverted box would write INT_MAX and INT_MIN into head and
  // hhea, so a zero box replaces it.
  if (font_box.empty()) font_box = Box{0, 0, 0, 0};
  const unsigned num_glyphs = static_cast<unsigned>(glyphs.size());

  Bytes head;
  head.U32(0x00010000);
  head.U32(0x00010000);  // fontRevision
  head.U32(0);           // checkSumAdjustment, left at zero
  head.U32(0x5F0F3CF5);
  head.U16(0x0001 | 0x0002 | 0x0008);  // baseline at y=0, lsb at x=0, integer ppem
  head.U16(static_cast<unsigned>(units_per_em));
  head.Zeros(16);  // created, modified
  head.I16(font_box.x_min);
  head.I16(font_box.y_min);
  head.I16(font_box.x_max);
  head.I16(font_box.y_max);
  head.U16(0);  // macStyle
  head.U16(6);  // lowestRecPPEM
  head.I16(2);  // fontDirectionHint
  head.I16(1);  // indexToLocFormat: 32-bit offsets
  head.I16(0);
  tables["head"] = head.data();

  Bytes hhea;
  hhea.U32(0x00010000);
  hhea.I16(hhea_ascender);
  hhea.I16(hhea_descender);
  hhea.I16(0);  // lineGap
  hhea.U16(max_advance);
  hhea.I16(0);  // minLeftSideBearing
  hhea.I16(0);  // minRightSideBearing
  // xMaxExtent is taken as the font box's right edge.
  hhea.I16(font_box.x_max);
  hhea.I16(1);  // caretSlopeRise
  hhea.I16(0);
  hhea.I16(0);
  hhea.Zeros(8);
  hhea.I16(0);  // metricDataFormat
  // numberOfHMetrics equals the glyph count, so hmtx carries a full advance and left-side-bearing
  // pair for every glyph.
  hhea.U16(num_glyphs);
  tables["hhea"] = hhea.data();

  Bytes maxp;
  maxp.U32(0x00010000);
  maxp.U16(num_glyphs);
  maxp.U16(max_points);
  maxp.U16(max_contours);
  maxp.U16(0);
  maxp.U16(0);
  maxp.U16(2);  // maxZones
  maxp.Zeros(18);
  tables["maxp"] = maxp.data();

  Bytes hmtx;
  for (const TinyGlyph& glyph : glyphs) {
    const Box box = BoundsOf(glyph);
    hmtx.U16(static_cast<unsigned>(glyph.advance));
    // The left side bearing is the outline's x_min, as head's flag for lsb at x=0 expects; glyphs
    // without an outline get 0.
    hmtx.I16(box.empty() ? 0 : box.x_min);
  }
  tables["hmtx"] = hmtx.data();

  Bytes loca_table;
  // 32-bit entries, as indexToLocFormat 1 in head declares.
  for (uint32_t offset : loca) loca_table.U32(offset);
  tables["loca"] = loca_table.data();
  tables["glyf"] = glyf.data();
  tables["cmap"] = CmapTable(charmap);

  // One name: the family, for Windows in US English, in UTF-16BE.
  Bytes name;
  name.U16(0);   // format
  name.U16(1);   // count
  name.U16(18);  // stringOffset: after the header and the one record
  name.U16(3);   // Windows
  name.U16(1);   // Unicode BMP
  name.U16(0x409);
  name.U16(1);  // family
  // The length is in bytes, two per character. Each char is widened through unsigned char, so a
  // byte above 0x7F becomes U+0080..U+00FF.
  name.U16(static_cast<unsigned>(family.size() * 2));
  name.U16(0);
  for (char c : family) name.U16(static_cast<unsigned char>(c));
  tables["name"] = name.data();

  // OS/2 exists only when win metrics are given, and its typo ascender and descender copy hhea's
  // so that both sources agree.
  if (win_ascent_descent) {
    Bytes os2;
    os2.U16(1);                 // version
    os2.I16(units_per_em / 2);  // xAvgCharWidth
    os2.U16(400);               // usWeightClass
    os2.U16(5);                 // usWidthClass
    os2.U16(0);                 // fsType
    os2.Zeros(20);              // sub/superscript and strikeout
    os2.I16(0);                 // sFamilyClass
    os2.Zeros(10);              // panose
    os2.Zeros(16);              // ulUnicodeRange1..4
    // The four-byte vendor ID.
    for (char c : std::string_view("TEST")) os2.U8(static_cast<unsigned char>(c));
    os2.U16(0x0040);          // fsSelection: regular
    os2.U16(0x20);            // usFirstCharIndex
    os2.U16(0xFFFF);          // usLastCharIndex
    os2.I16(hhea_ascender);   // sTypoAscender
    os2.I16(hhea_descender);  // sTypoDescender
    os2.I16(0);               // sTypoLineGap
    os2.U16(win_ascent_descent->first);
    os2.U16(win_ascent_descent->second);
    os2.Zeros(8);  // ulCodePageRange1..2
    tables["OS/2"] = os2.data();
  }

  const unsigned count = static_cast<unsigned>(tables.size());
  // These are the same search fields as in cmap, but in 16-byte records; for example, 9 tables
  // give power 8, so searchRange is 128, entrySelector is 3 and rangeShift is 144 − 128 = 16.
  unsigned power = 1, log2 = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log2;
  }
  Bytes file;
  file.U32(0x00010000);
  file.U16(count);
  file.U16(power * 16);
  file.U16(log2);
  file.U16(count * 16 - power * 16);
  // Data starts after the 12-byte header and one 16-byte record per table, and each offset then
  // grows by the table's size rounded up to four, matching the PadTo4 in the loop below.
  uint32_t offset = 12 + 16 * count;
  for (const auto& [tag, data] : tables) {
    for (char c : tag) file.U8(static_cast<unsigned char>(c));
    file.U32(Checksum(data));
    file.U32(offset);
    file.U32(static_cast<uint32_t>(data.size()));
    offset += static_cast<uint32_t>((data.size() + 3) / 4 * 4);
  }
  // This walks the same map in the same order as the directory loop, so each table lands at the
  // offset recorded for it.
  for (const auto& [tag, data] : tables) {
    file.Append(data);
    file.PadTo4();
  }
  return file.data();
}

TempFile::TempFile(const std::vector<uint8_t>& bytes) {
  static int serial = 0;
  // The pid and the static counter keep paths distinct across processes and across fonts in one
  // run.
  path_ = ::testing::TempDir() + "forms_text_" + std::to_string(getpid()) + "_" + std::to_string(serial++) +
          ".bin";
  std::ofstream out(path_, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TempFile::~TempFile() {
  std::remove(path_.c_str());
}

}  // namespace forms::text::testing
