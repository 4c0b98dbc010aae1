// Tests of DecodeBmp: the reference pictures (reference/), hand-built well-formed and damaged files, and the
// inputs the fuzzer once tripped over.
#include "forms/bmp/bmp_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace forms {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Pixels = std::vector<uint32_t>;

// Reads the whole file as raw bytes. A file that cannot be opened yields an empty vector, which
// the reference test treats as missing.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads a binary PPM (P6, maxval 255) into 0x00RRGGBB pixels; nullopt when it is not one.
struct Ppm {
  // Filled only by ParsePpm, so width and height are both positive and pixels holds width*height
  // entries, top row first.
  int width = 0;
  int height = 0;
  Pixels pixels;
};
// Parses the header by moving one shared cursor, pos, through the two lambdas below, then reads
// the raster from where the header stopped. Extra bytes after the raster are tolerated; missing
// ones make it return nullopt.
std::optional<Ppm> ParsePpm(const Bytes& bytes) {
  size_t pos = 0;
  auto skip_space = [&] {
    while (pos < bytes.size()) {
      // A '#' starts a comment that runs to the end of its line; the newline itself is then
      // skipped as whitespace on the next pass.
      if (bytes[pos] == '#') {
        while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
      } else if (std::isspace(bytes[pos])) {
        ++pos;
      } else {
        break;
      }
    }
  };
  // Returns -1 when no digit follows the whitespace, so a missing field fails the positivity and
  // maxval checks below just as a zero or wrong value does.
  auto number = [&]() -> long {
    skip_space();
    long v = 0;
    bool any = false;
    while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9') {
      v = v * 10 + (bytes[pos++] - '0');
      any = true;
    }
    return any ? v : -1;
  };
  // Only the binary P6 form is accepted; the cursor then starts right after the two magic bytes.
  if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') return std::nullopt;
  pos = 2;
  // Each declarator's initialiser is sequenced in turn, so the three calls read width, height and
  // maxval in the order they appear in the file.
  const long w = number(), h = number(), maxval = number();
  // Requiring pos below the size guarantees the separator byte exists before it is skipped.
  if (w <= 0 || h <= 0 || maxval != 255 || pos >= bytes.size()) return std::nullopt;
  ++pos;  // the single whitespace byte before the raster
  // Needs three bytes per pixel: a 2x1 picture needs 6 raster bytes after the separator.
  if (bytes.size() - pos < static_cast<size_t>(w * h * 3)) return std::nullopt;
  Ppm ppm{static_cast<int>(w), static_cast<int>(h), {}};
  ppm.pixels.reserve(static_cast<size_t>(w * h));
  for (long i = 0; i < w * h; ++i, pos += 3) {
    // Bytes R, G, B pack as 0x00RRGGBB; for example 0x12 0x34 0x56 becomes 0x123456.
    ppm.pixels.push_back((uint32_t{bytes[pos]} << 16) | (uint32_t{bytes[pos + 1]} << 8) | bytes[pos + 2]);
  }
  return ppm;
}

// Describes the first pixel that differs by more than `tolerance` in any channel, or "" when none does.
std::string FirstMismatch(const Pixels& got, const Pixels& expected, int width, int tolerance) {
  // Differing counts are reported before any pixel is compared, so the loop below can index both
  // vectors with the same i.
  if (got.size() != expected.size()) {
    return "pixel count " + std::to_string(got.size()) + ", expected " + std::to_string(expected.size());
  }
  for (size_t i = 0; i < got.size(); ++i) {
    // Only the three colour bytes are compared; the top byte of each value is never looked at.
    for (int shift : {16, 8, 0}) {
      const int a = static_cast<int>((got[i] >> shift) & 0xFF);
      const int b = static_cast<int>((expected[i] >> shift) & 0xFF);
      // With tolerance 1 a channel of 0x7F against 0x80 passes, but 0x7E against 0x80 does not.
      if (std::abs(a - b) > tolerance) {
        std::ostringstream out;
        // Turns the row-major index into coordinates: with width 3, index 7 is x=1, y=2, counted
        // from the top row.
        out << "first differing pixel at x=" << (i % width) << " y=" << (i / width) << ": got 0x" << std::hex
            << got[i] << ", expected 0x" << expected[i];
        return out.str();
      }
    }
  }
  // An empty string means agreement, so callers compare with "" and gtest prints the description
  // when they differ.
  return "";
}

// Views the vector's bytes as a span for DecodeBmp; an empty vector gives an empty span.
BmpResult Decode(const Bytes& bytes) {
  return DecodeBmp(std::span<const uint8_t>(bytes.data(), bytes.size()));
}

// ---------------------------------------------------------------------------------------------------------
// The reference set (reference/README.md): every file must decode to its PPM.

struct GoodFile {
  // Stem shared by the .bmp input and the .ppm expectation in the reference folder; it also
  // becomes the test name.
  const char* name;
  int tolerance;  // 16-bit files: widening may repeat top bits or round, which differ by at most 1
};

// gtest calls this to print a parameter in failure output, so a failing case shows its file stem
// instead of raw struct bytes.
void PrintTo(const GoodFile& file, std::ostream* os) {
  *os << file.name;
}

class GoodSetTest : public testing::TestWithParam<GoodFile> {};

TEST_P(GoodSetTest, DecodesToReference) {
  const fs::path dir = DUEL_BMP_REFERENCE_DIR;
  // Asserting here stops the test with one clear message rather than reporting every file as
  // missing.
  ASSERT_TRUE(fs::is_directory(dir)) << "no reference pictures at " << dir;
  const GoodFile& file = GetParam();

  const Bytes bmp = ReadFile(dir / (std::string(file.name) + ".bmp"));
  // Empty covers both a missing and an empty file, since ReadFile cannot tell them apart.
  ASSERT_FALSE(bmp.empty()) << file.name << ".bmp missing or empty";
  const std::optional<Ppm> ppm = ParsePpm(ReadFile(dir / (std::string(file.name) + ".ppm")));
  ASSERT_TRUE(ppm.has_value()) << file.name << ".ppm missing or not a P6 picture";

  const BmpResult result = Decode(bmp);
  // On failure the decoder's error text is printed next to the assertion.
  ASSERT_TRUE(result.Ok()) << result.error;
  // Asserted rather than expected: a wrong size would make the per-pixel comparison below
  // meaningless, and FirstMismatch takes its row width from the PPM.
  ASSERT_EQ(result.image.width, ppm->width);
  ASSERT_EQ(result.image.height, ppm->height);
  EXPECT_EQ(FirstMismatch(result.image.pixels, ppm->pixels, ppm->width, file.tolerance), "");
}

// Tolerance 1 is given only to the 16-bit entries; every other file must match exactly.
const GoodFile kGoodFiles[] = {
    {"pal1", 0},     {"pal1bg", 0},     {"pal1wb", 0},      {"pal4", 0},      {"pal4gs", 0},
    {"pal4rle", 0},  {"pal8-0", 0},     {"pal8", 0},        {"pal8gs", 0},    {"pal8nonsquare", 0},
    {"pal8os2", 0},  {"pal8rle", 0},    {"pal8topdown", 0}, {"pal8v4", 0},    {"pal8v5", 0},
    // ImageMagick's RLE8 encodes each row at its padded width: 124 pixels for this 121-pixel picture.
    {"pal8rle-imagemagick", 0},
    {"pal8w124", 0}, {"pal8w125", 0},   {"pal8w126", 0},    {"rgb16-565", 1}, {"rgb16-565pal", 1},
    {"rgb16", 1},    {"rgb16bfdef", 1}, {"rgb24", 0},       {"rgb24pal", 0},  {"rgb32", 0},
    {"rgb32bf", 0},  {"rgb32bfdef", 0},
};

// The last argument builds each test's name from the file stem.
INSTANTIATE_TEST_SUITE_P(Reference, GoodSetTest, testing::ValuesIn(kGoodFiles),
                         [](const testing::TestParamInfo<GoodFile>& info) {
                           std::string name = info.param.name;
                           // gtest test names may hold only letters, digits and underscores, so
                           // pal8-0 is named pal8_0.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The table above names every picture of the folder, so that none lies there unchecked.
TEST(ReferenceSet, EveryPictureInTheFolderIsCompared) {
  const fs::path dir = DUEL_BMP_REFERENCE_DIR;
  ASSERT_TRUE(fs::is_directory(dir)) << "no reference pictures at " << dir;
  std::vector<std::string> in_folder, in_table;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    // Only .bmp files count. Their stems are compared with the table names, so a .ppm without its
    // .bmp is not noticed here.
    if (entry.path().extension() == ".bmp") in_folder.push_back(entry.path().stem().string());
  }
  for (const GoodFile& file : kGoodFiles) in_table.push_back(file.name);
  // Sorting makes the comparison independent of directory order; a name listed twice in the table
  // still shows up as a difference.
  std::sort(in_folder.begin(), in_folder.end());
  std::sort(in_table.begin(), in_table.end());
  EXPECT_EQ(in_folder, in_table);
}

// ---------------------------------------------------------------------------------------------------------
// Hand-built files.

void Put16(Bytes& out, uint32_t v) {
  // Little-endian, low byte first: 0x1234 is written as 0x34 then 0x12. Bits above 16 are dropped
  // by the casts.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
  // Writing the low half first keeps the whole value little-endian: 0x12345678 becomes 78 56 34
  // 12.
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Patch32(Bytes& out, size_t at, uint32_t v) {
  // Overwrites four bytes in place, low byte first; at+4 must not exceed the vector's size.
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes a bitmap file field by field. Defaults: a 40-byte header, 1x1, 24 bits, no compression.
struct BmpBuilder {
  // Decides the layout Build writes. 12 gives the 16-bit core fields, 16 stops after bits, 40 and
  // up add the info fields, and sizes up to 124 are zero-padded to their length.
  uint32_t header_size = 40;
  // Width and height are written as raw two's complement: height -2 becomes 0xFFFFFFFE in a 32-bit
  // header, and a 12-byte header keeps only the low 16 bits.
  int32_t width = 1;
  int32_t height = 1;
  uint16_t planes = 1;
  uint16_t bits = 24;
  // Written only when header_size is at least 40; shorter headers have no compression field.
  uint32_t compression = 0;
  // Written verbatim. Indexed sets it to the palette length, and cases overwrite it to test counts
  // that disagree with the palette.
  uint32_t colours_used = 0;
  Pixels masks;    // after a 40-byte header, inside a larger one
  Pixels palette;  // 0x00RRGGBB; written as 3-byte entries for the 12-byte header, 4-byte otherwise
  Bytes gap;       // bytes between the palette and the pixels
  // Raw pixel or RLE bytes, written as given, so the caller supplies any row padding itself.
  Bytes pixels;
  // When set, it is written at byte 10 as is, so cases can point the offset into the palette, at
  // zero or past the file.
  std::optional<uint32_t> pixel_offset;  // default: where the pixels are written

  Bytes Build() const {
    // The 14-byte file header holds the signature, file size, a reserved word and the pixel
    // offset. The pixel offset sits at byte 10 and the file size at byte 2.
    Bytes out = {'B', 'M'};
    Put32(out, 0);  // file size, filled in below (the decoder ignores it)
    Put32(out, 0);  // reserved
    Put32(out, 0);  // pixel offset, filled in below
    // header_start is 14, the offset from which header_size is counted.
    const size_t header_start = out.size();
    Put32(out, header_size);
    if (header_size == 12) {
      // The core header holds 16-bit dimensions, so a width of 65535 still fits but anything wider
      // wraps.
      Put16(out, static_cast<uint16_t>(width));
      Put16(out, static_cast<uint16_t>(height));
      Put16(out, planes);
      Put16(out, bits);
    } else {
      Put32(out, static_cast<uint32_t>(width));
      Put32(out, static_cast<uint32_t>(height));
      Put16(out, planes);
      Put16(out, bits);
      // A 16-byte header ends after bits: 4 + 4 + 4 + 2 + 2 bytes.
      if (header_size >= 40) {
        Put32(out, compression);
        Put32(out, 0);  // image size
        // The two resolution fields, written with the same fixed value in every file.
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, colours_used);
        Put32(out, 0);  // important colours
        // Masks in a larger header sit right after the 40 info bytes: three masks fill a 52-byte
        // header, and four fill a 56-byte one.
        if (header_size > 40) {
          for (uint32_t m : masks) Put32(out, m);
        }
      }
      // Pads with zeros to the declared size. Sizes above 124, such as 0xFFFFFFFF, are left
      // unpadded so the builder never allocates for them, and a size smaller than what was written
      // is not truncated.
      if (header_size <= 124 && out.size() < header_start + header_size)
        out.resize(header_start + header_size, 0);
    }
    // With a header of exactly 40 bytes, masks follow the header instead of living inside it;
    // headers of 12 or 16 bytes get no masks.
    if (header_size == 40) {
      for (uint32_t m : masks) Put32(out, m);
    }
    for (uint32_t c : palette) {
      // Entries go out blue, green, red: kRed (0xFF0000) is written as 00 00 FF, plus a zero
      // fourth byte unless the header is 12 bytes.
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
      out.push_back(static_cast<uint8_t>(c >> 16));
      if (header_size != 12) out.push_back(0);
    }
    out.insert(out.end(), gap.begin(), gap.end());
    // By default the offset points just past the gap: a 40-byte header with no palette puts pixels
    // at 14 + 40 = 54. An explicit pixel_offset is written as given, even when it points nowhere
    // useful.
    Patch32(out, 10, pixel_offset.value_or(static_cast<uint32_t>(out.size())));
    out.insert(out.end(), pixels.begin(), pixels.end());
    // Filled in last, so the file size counts the pixel bytes too.
    Patch32(out, 2, static_cast<uint32_t>(out.size()));
    return out;
  }
};

Bytes Resized(Bytes bytes, size_t size) {
  // Cuts the copy to size, or pads it with zeros if size is larger; the cases use it to cut a
  // valid file short at a chosen byte.
  bytes.resize(size);
  return bytes;
}

// One input and what must come of it: an error text, or success with this size (and these pixels, top row
// first, when given).
struct Case {
  std::string name;
  Bytes bytes;
  // Empty means success is expected; otherwise the exact error constant must come back.
  std::string error;
  // Failures must report 0x0, so Fails leaves both at zero.
  int width = 0;
  int height = 0;
  // Left empty when only the size is checked.
  Pixels pixels;
};

Case Fails(std::string name, Bytes bytes, const char* error) {
  return {std::move(name), std::move(bytes), error, 0, 0, {}};
}
Case Decodes(std::string name, Bytes bytes, int width, int height, Pixels pixels = {}) {
  return {std::move(name), std::move(bytes), "", width, height, std::move(pixels)};
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class BmpCaseTest : public testing::TestWithParam<Case> {};

TEST_P(BmpCaseTest, Decodes) {
  const Case& c = GetParam();
  const BmpResult result = Decode(c.bytes);
  // Error texts are compared as strings, so a success reported with any message fails the case.
  EXPECT_EQ(result.error, c.error);
  EXPECT_EQ(result.image.width, c.width);
  EXPECT_EQ(result.image.height, c.height);
  // Checked for every case, failures included: a failed decode must give no pixels.
  EXPECT_EQ(result.image.pixels.size(), static_cast<size_t>(c.width) * static_cast<size_t>(c.height));
  // Pixels are compared exactly, with no tolerance.
  if (!c.pixels.empty()) {
    EXPECT_EQ(FirstMismatch(result.image.pixels, c.pixels, c.width, 0), "");
  }
}

// Case names become test names, so within one instantiation each must be unique and use only
// letters, digits and underscores.
std::string CaseName(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// Builders for common shapes.
BmpBuilder Indexed(int bits, int width, int height, Pixels palette, Bytes pixels) {
  BmpBuilder b;
  b.bits = static_cast<uint16_t>(bits);
  b.width = width;
  b.height = height;
  // Setting the count from the palette keeps the declared count and the written entries in step.
  // Cases that set it to 0 expect the decoder to look for a full-size palette, as
  // ImplicitPaletteMissing shows with 4 bits and only 3 entries.
  b.colours_used = static_cast<uint32_t>(palette.size());
  b.palette = std::move(palette);
  b.pixels = std::move(pixels);
  return b;
}
BmpBuilder Rle(int bits, int width, int height, Pixels palette, Bytes stream) {
  BmpBuilder b = Indexed(bits, width, height, std::move(palette), std::move(stream));
  // Compression 1 for 8-bit streams and 2 for any other depth, the RLE8 and RLE4 codes; callers
  // pass 4 or 8.
  b.compression = bits == 8 ? 1 : 2;
  return b;
}
BmpBuilder Direct(int bits, int width, int height, Bytes pixels, Pixels masks = {}) {
  BmpBuilder b;
  b.bits = static_cast<uint16_t>(bits);
  b.width = width;
  b.height = height;
  b.pixels = std::move(pixels);
  // Supplying masks switches compression to 3, bit fields; without masks the decoder uses its
  // default layout for the depth.
  if (!masks.empty()) {
    b.compression = 3;
    b.masks = std::move(masks);
  }
  return b;
}
template <typename F>
Bytes With(BmpBuilder b, F change) {
  // Works on a copy of the builder, so one base description can be varied by a single field per
  // case.
  change(b);
  return b.Build();
}

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
// Index 0 is red, 1 green, 2 blue.
const Pixels kRgbPalette = {kRed, kGreen, kBlue};

// Well-formed files that exercise one decoding rule each.
std::vector<Case> FormatCases() {
  // Worked traces. In the one-bit case, byte 0b10110000 with palette {red, blue} gives blue, red,
  // blue, blue, then four reds, most significant bit first. In the four-bit case, 0x12 gives index
  // 1 then 2. In the 5-5-5 case, 0x0010 carries blue 16 (binary 10000), widened by repeating its
  // top bits to 10000100, which is 0x84. In the 5-6-5 case, 0x0400 carries green 32 (binary
  // 100000), widened to 0x82. Rows are padded to four bytes, hence the trailing zeros.
  return {
      Decodes("EmptyInputIsEmptyPicture", {}, 0, 0),
      Decodes("OneBitMostSignificantBitFirst",
              Indexed(1, 10, 1, {kRed, kBlue}, {0b10110000, 0b01000000, 0, 0}).Build(), 10, 1,
              {kBlue, kRed, kBlue, kBlue, kRed, kRed, kRed, kRed, kRed, kBlue}),
      Decodes("FourBitHighNibbleFirst", Indexed(4, 3, 1, kRgbPalette, {0x12, 0x00, 0, 0}).Build(), 3, 1,
              {kGreen, kBlue, kRed}),
      Decodes("IndexPastPaletteIsBlack", Indexed(8, 2, 1, {kRed, kGreen}, {1, 200, 0, 0}).Build(), 2, 1,
              {kGreen, 0x000000}),
      Decodes("ColoursUsedClampedToDepth",
              With(Indexed(1, 2, 1, {kRed, kBlue}, {0b01000000, 0, 0, 0}),
                   [](BmpBuilder& b) { b.colours_used = 300; }),
              2, 1, {kRed, kBlue}),
      Decodes("BottomUpRowsFlipped", Indexed(8, 1, 2, kRgbPalette, {0, 0, 0, 0, 1, 0, 0, 0}).Build(), 1, 2,
              {kGreen, kRed}),
      Decodes(
          "TopDownRowsKept",
          With(Indexed(8, 1, 2, kRgbPalette, {0, 0, 0, 0, 1, 0, 0, 0}), [](BmpBuilder& b) { b.height = -2; }),
          1, 2, {kRed, kGreen}),
      Decodes("TwentyFourBitRowsPaddedToFourBytes",
              Direct(24, 1, 2, {0x03, 0x02, 0x01, 0xEE, 0x06, 0x05, 0x04, 0xEE}).Build(), 1, 2,
              {0x040506, 0x010203}),
      Decodes("SixteenBitDefaultsTo555",
              Direct(16, 4, 1, {0xFF, 0x7F, 0x00, 0x7C, 0x01, 0x00, 0x10, 0x00}).Build(), 4, 1,
              {kWhite, kRed, 0x000008, 0x000084}),
      Decodes("SixteenBitTopBitIgnored", Direct(16, 2, 1, {0x00, 0x80, 0xFF, 0xFF}).Build(), 2, 1,
              {0, kWhite}),
      Decodes("SixteenBit565Fields",
              Direct(16, 2, 1, {0x00, 0xF8, 0x00, 0x04}, {0xF800, 0x07E0, 0x001F}).Build(), 2, 1,
              {kRed, 0x008200}),
      Decodes("OneBitFieldsWidenToFull", Direct(16, 2, 1, {0x05, 0x00, 0x02, 0x00}, {0x4, 0x2, 0x1}).Build(),
              2, 1, {0xFF00FF, kGreen}),
      Decodes("ThirtyTwoBitUnusedByteIgnored", Direct(32, 1, 1, {0x33, 0x22, 0x11, 0xAB}).Build(), 1, 1,
              {0x112233}),
      Decodes("WideFieldsKeepTopBits",
              Direct(32, 1, 1, {0xFF, 0x43, 0x00, 0x20}, {0x3FF00000, 0x000FFC00, 0x000003FF}).Build(), 1, 1,
              {0x8004FF}),
      Decodes(
          "AlphaBitsDropped",
          With(Direct(32, 1, 1, {0x11, 0x22, 0x33, 0x44}, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}),
               [](BmpBuilder& b) { b.compression = 6; }),
          1, 1, {0x332211}),
      Decodes("MasksInside52ByteHeader",
              With(Direct(16, 1, 1, {0x1F, 0x00, 0, 0}, {0xF800, 0x07E0, 0x001F}),
                   [](BmpBuilder& b) { b.header_size = 52; }),
              1, 1, {kBlue}),
      Decodes("MasksInside56ByteHeader",
              With(Direct(16, 1, 1, {0xE0, 0x07, 0, 0}, {0xF800, 0x07E0, 0x001F, 0}),
                   [](BmpBuilder& b) { b.header_size = 56; }),
              1, 1, {kGreen}),
      Decodes("V5MasksIgnoredWithoutBitFields",
              With(Direct(32, 1, 1, {0x33, 0x22, 0x11, 0x00}),
                   [](BmpBuilder& b) {
                     // A 124-byte header has room for masks, but compression stays 0, so these
                     // reordered masks must not change the default 32-bit layout: bytes 33 22 11
                     // still give 0x112233.
                     b.header_size = 124;
                     b.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0};
                   }),
              1, 1, {0x112233}),
      Decodes("CoreHeaderThreeBytePalette",
              With(Indexed(8, 2, 1, kRgbPalette, {2, 1, 0, 0}),
                   [](BmpBuilder& b) {
                     // Palette entries become three bytes each, and width, height, planes and bits
                     // become 16-bit fields.
                     b.header_size = 12;
                     b.palette.resize(256, kWhite);  // the core header has no count: always 2^bits entries
                   }),
              2, 1, {kBlue, kGreen}),
      Decodes(
          "Os2ShortHeader",
          With(Indexed(1, 1, 1, {kRed, kBlue}, {0x80, 0, 0, 0}), [](BmpBuilder& b) { b.header_size = 16; }),
          1, 1, {kBlue}),
      Decodes("Os2LongHeaderWithRle8",
              With(Rle(8, 2, 1, kRgbPalette, {2, 1, 0, 1}), [](BmpBuilder& b) { b.header_size = 64; }), 2, 1,
              {kGreen, kGreen}),
      Decodes("GapBeforePixelsHonoured",
              With(Indexed(8, 1, 1, kRgbPalette, {2, 0, 0, 0}),
                   [](BmpBuilder& b) {
                     // Five filler bytes lie between the palette and the pixels. The pixel offset
                     // points past them, so index 2 (blue) is read from the right place.
                     b.gap = {1, 1, 1, 1, 1};
                   }),
              1, 1, {kBlue}),
      Decodes("PaletteOfDirectColourIgnored",
              With(Direct(24, 1, 1, {0x33, 0x22, 0x11, 0}),
                   [](BmpBuilder& b) {
                     // A palette written after a 24-bit header only fills the space before the
                     // pixel offset; the pixel 33 22 11 must still decode as 0x112233.
                     b.palette = {kRed, kGreen};
                   }),
              1, 1, {0x112233}),
      Decodes("FileAndImageSizeFieldsIgnored",
              [] {
                // Overwriting the file size at byte 2 and the info header's image size at byte 34
                // (14 + 20) must not change the result.
                Bytes bytes = Indexed(8, 1, 1, kRgbPalette, {1, 0, 0, 0}).Build();
                Patch32(bytes, 2, 0xFFFFFFFF);   // file size
                Patch32(bytes, 34, 0x7FFFFFFF);  // image size
                return bytes;
              }(),
              1, 1, {kGreen}),
  };
}
// The Formats prefix keeps these names apart from identical names in other instantiations;
// IndexPastPaletteIsBlack also appears among the RLE cases.
INSTANTIATE_TEST_SUITE_P(Formats, BmpCaseTest, testing::ValuesIn(FormatCases()), CaseName);

// Damaged headers, masks, palettes and offsets.
std::vector<Case> StructureCases() {
  // 14 + 40 header bytes plus one padded 4-byte row make 58 bytes, with the pixels at offset 54.
  const Bytes good = Direct(24, 1, 1, {1, 2, 3, 0}).Build();
  // 54 header bytes, a 12-byte palette and a 4-byte row make 70 bytes: the palette occupies 54..65
  // and the pixels start at 66.
  const Bytes indexed = Indexed(8, 1, 1, kRgbPalette, {0, 0, 0, 0}).Build();
  // A file cut before its header, masks or palette are complete gives kStreamReadError. Bad field
  // values, a bad offset, or pixel data shorter than the rows need give kBitmapNotValid. A 14-byte
  // file with a wrong signature is reported as not valid, not as a short read.
  // PixelOffsetInsidePalette points at 58, inside the indexed palette; PixelOffsetAtFileEnd points
  // at 58, the end of the 58-byte direct file.
  return {
      Fails("OneByte", {'B'}, kStreamReadError),
      Fails("ThirteenBytes", Resized(good, 13), kStreamReadError),
      Fails("FileHeaderOnly", Resized(good, 14), kStreamReadError),
      Fails(
          "SignatureReversed",
          [&] {
            Bytes b = good;
            std::swap(b[0], b[1]);
            return b;
          }(),
          kBitmapNotValid),
      Fails("SignatureWrongOnShortFile", {'M', 'B', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kBitmapNotValid),
      Fails("HeaderSizeZero", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.header_size = 0; }),
            kBitmapNotValid),
      Fails("HeaderSize41", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.header_size = 41; }),
            kBitmapNotValid),
      Fails("HeaderSizeHuge",
            With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.header_size = 0xFFFFFFFF; }),
            kBitmapNotValid),
      Fails("InfoHeaderCut", Resized(good, 14 + 30), kStreamReadError),
      Fails("V5HeaderCut",
            Resized(With(Direct(24, 1, 1, {}), [](BmpBuilder& b) { b.header_size = 124; }), 14 + 60),
            kStreamReadError),
      Fails("PlanesZero", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.planes = 0; }),
            kBitmapNotValid),
      Fails("PlanesTwo", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.planes = 2; }),
            kBitmapNotValid),
      Fails("BitCountZero", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.bits = 0; }),
            kBitmapNotValid),
      Fails("BitCountTwo", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.bits = 2; }),
            kBitmapNotValid),
      Fails("BitCount64", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.bits = 64; }),
            kBitmapNotValid),
      Fails("BitCount30000", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.bits = 30000; }),
            kBitmapNotValid),
      Fails("WidthZero", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.width = 0; }),
            kBitmapNotValid),
      Fails("WidthNegative", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.width = -1; }),
            kBitmapNotValid),
      Fails("HeightZero", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.height = 0; }),
            kBitmapNotValid),
      Fails("HeightIntMin", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.height = INT_MIN; }),
            kBitmapNotValid),
      Fails("Rle8WithFourBits",
            With(Rle(4, 1, 1, kRgbPalette, {0, 1}), [](BmpBuilder& b) { b.compression = 1; }),
            kBitmapNotValid),
      Fails("Rle4WithEightBits",
            With(Rle(8, 1, 1, kRgbPalette, {0, 1}), [](BmpBuilder& b) { b.compression = 2; }),
            kBitmapNotValid),
      Fails("Rle8WithTwentyFourBits",
            With(Direct(24, 1, 1, {0, 1}), [](BmpBuilder& b) { b.compression = 1; }), kBitmapNotValid),
      Fails("BitFieldsWithTwentyFourBits", Direct(24, 1, 1, {1, 2, 3, 0}, {0xFF0000, 0xFF00, 0xFF}).Build(),
            kBitmapNotValid),
      Fails("BitFieldsWithEightBits",
            With(Indexed(8, 1, 1, kRgbPalette, {0, 0, 0, 0}), [](BmpBuilder& b) { b.compression = 3; }),
            kBitmapNotValid),
      Fails("CompressionJpeg", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.compression = 4; }),
            kBitmapNotValid),
      Fails("CompressionPng", With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.compression = 5; }),
            kBitmapNotValid),
      Fails("CompressionUnknown",
            With(Direct(32, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.compression = 99; }), kBitmapNotValid),
      Fails("Os2HuffmanCompression",
            With(Direct(32, 1, 1, {1, 2, 3, 0}, {0xFF0000, 0xFF00, 0xFF}),
                 [](BmpBuilder& b) { b.header_size = 64; }),
            kBitmapNotValid),
      Fails("NegativeHeightWithRle",
            With(Rle(8, 1, 1, kRgbPalette, {1, 0, 0, 1}), [](BmpBuilder& b) { b.height = -1; }),
            kBitmapNotValid),
      Fails("MasksCut", Resized(Direct(16, 1, 1, {}, {0xF800, 0x07E0, 0x001F}).Build(), 14 + 40 + 8),
            kStreamReadError),
      Fails("AlphaMaskCut",
            Resized(With(Direct(32, 1, 1, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                         [](BmpBuilder& b) { b.compression = 6; }),
                    14 + 40 + 12),
            kStreamReadError),
      Fails("MasksOverlap", Direct(16, 1, 1, {0, 0}, {0xF800, 0x0FE0, 0x001F}).Build(), kBitmapNotValid),
      Fails("MaskNotContiguous", Direct(16, 1, 1, {0, 0}, {0xF100, 0x07E0, 0x001F}).Build(), kBitmapNotValid),
      Fails("MaskZero", Direct(32, 1, 1, {0, 0, 0, 0}, {0xFF0000, 0, 0xFF}).Build(), kBitmapNotValid),
      Fails("MaskWiderThanPixel", Direct(16, 1, 1, {0, 0}, {0x1F0000, 0x07E0, 0x001F}).Build(),
            kBitmapNotValid),
      Fails("PaletteCut", Resized(indexed, 14 + 40 + 10), kStreamReadError),
      Fails("PaletteCountPastFile",
            With(Indexed(8, 1, 1, kRgbPalette, {0, 0, 0, 0}), [](BmpBuilder& b) { b.colours_used = 256; }),
            kStreamReadError),
      Fails("ImplicitPaletteMissing",
            With(Indexed(4, 1, 1, kRgbPalette, {0, 0, 0, 0}), [](BmpBuilder& b) { b.colours_used = 0; }),
            kStreamReadError),
      Fails("PixelOffsetInsidePalette",
            With(Indexed(8, 1, 1, kRgbPalette, {0, 0, 0, 0}),
                 [](BmpBuilder& b) { b.pixel_offset = 14 + 40 + 4; }),
            kBitmapNotValid),
      Fails("PixelOffsetZero",
            With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.pixel_offset = 0; }), kBitmapNotValid),
      Fails("PixelOffsetAtFileEnd",
            With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.pixel_offset = 58; }),
            kBitmapNotValid),
      Fails("PixelOffsetPastFile",
            With(Direct(24, 1, 1, {1, 2, 3, 0}), [](BmpBuilder& b) { b.pixel_offset = 0xFFFFFFF0; }),
            kBitmapNotValid),
      Fails("PixelsMissingARow", Direct(24, 2, 2, {1, 2, 3, 4, 5, 6, 0, 0}).Build(), kBitmapNotValid),
      Fails("PixelsOneByteShort", Direct(24, 2, 2, {1, 2, 3, 4, 5, 6, 0, 0, 1, 2, 3, 4, 5}).Build(),
            kBitmapNotValid),
      Fails("SixteenBitPixelsShort", Direct(16, 3, 1, {1, 2, 3, 4, 5}).Build(), kBitmapNotValid),
      // Cut short by no more than the last row's padding: damaged all the same.
      Fails("LastRowPaddingMissing", Direct(24, 1, 2, {1, 2, 3, 0xEE, 4, 5, 6}).Build(), kBitmapNotValid),
  };
}
INSTANTIATE_TEST_SUITE_P(Structure, BmpCaseTest, testing::ValuesIn(StructureCases()), CaseName);

// Size caps: checked after the structure, before the pixel data is looked at.
std::vector<Case> CapCases() {
  // The RLE end-of-bitmap escape alone, so a file declaring millions of pixels stays a few dozen
  // bytes long and the caps are reached without any pixel data.
  const Bytes end_of_bitmap = {0, 1};
  // Each side may be 32768 but not 32769. A size of 32768 x 2049 = 67,141,632 pixels passes both
  // side limits and still exceeds the total cap. WidestRleAccepted expects every pixel to be
  // palette entry 0, green, since the stream draws nothing.
  return {
      Decodes("WidestRleAccepted", Rle(8, 32768, 1, {kGreen}, end_of_bitmap).Build(), 32768, 1,
              Pixels(32768, kGreen)),
      Fails("WidthPastCap", Rle(8, 32769, 1, {kGreen}, end_of_bitmap).Build(), kBitmapTooLarge),
      Fails("HeightPastCap", Rle(8, 1, 32769, {kGreen}, end_of_bitmap).Build(), kBitmapTooLarge),
      Fails("TopDownHeightPastCap",
            With(Direct(24, 1, 1, {1, 2, 3}), [](BmpBuilder& b) { b.height = -32769; }), kBitmapTooLarge),
      Fails("PixelCountPastCap", Rle(8, 32768, 2049, {kGreen}, end_of_bitmap).Build(), kBitmapTooLarge),
      Fails("HugeUncompressedHeaderOnly", Direct(24, 40000, 40000, {0}).Build(), kBitmapTooLarge),
      Fails("HugeMaxIntDimensions", Direct(32, INT_MAX, INT_MAX, {0}).Build(), kBitmapTooLarge),
      Fails("CoreHeaderWidthPastCap",
            With(Indexed(8, 65535, 1, {}, {0}),
                 [](BmpBuilder& b) {
                   b.header_size = 12;
                   // The core header has no colour count, so all 256 entries for 8 bits are
                   // written; the failure then comes from the width, not from a short palette.
                   b.palette.assign(256, 0);
                 }),
            kBitmapTooLarge),
      Fails("Os2HeightAboveSignedRange",
            With(Direct(24, 1, 1, {1, 2, 3}),
                 [](BmpBuilder& b) {
                   b.header_size = 16;
                   b.height = -5;  // unsigned in OS/2 headers: 4294967291 rows
                 }),
            kBitmapTooLarge),
      Fails("StructureCheckedBeforeCaps",
            With(Direct(24, 40000, 40000, {0}), [](BmpBuilder& b) { b.planes = 3; }), kBitmapNotValid),
  };
}
INSTANTIATE_TEST_SUITE_P(Caps, BmpCaseTest, testing::ValuesIn(CapCases()), CaseName);

// RLE streams, well-formed and damaged.
constexpr uint32_t kGrey = 0x808080;
// Grey at index 0 is the colour any RLE pixel left undrawn ends up with, as the delta and
// end-of-line cases expect.
const Pixels kRlePalette = {kGrey, kRed, kGreen, kBlue};

std::vector<Case> RleCases() {
  // One-letter aliases for the RLE palette: G is index 0, R 1, N 2, B 3.
  const uint32_t G = kGrey, R = kRed, N = kGreen, B = kBlue;
  // Trace of Rle8RunsAndAbsolute: 0 3 starts an absolute run of indices 2 3 1, padded by a 0 to an
  // even length; 1 3 draws one blue; 0 0 ends the line; 0 4 draws 3 2 1 3; 0 1 ends the bitmap.
  // Rows are bottom-up, so the bottom row (green, blue, red, blue) is listed last. In
  // DeltaSkipsToPaletteZero, 0 2 1 1 moves from (1,0) to (2,1).
  return {
      Decodes("Rle8RunsAndAbsolute",
              Rle(8, 4, 2, kRlePalette, {0, 3, 2, 3, 1, 0, 1, 3, 0, 0, 0, 4, 3, 2, 1, 3, 0, 1}).Build(), 4, 2,
              {B, N, R, B, N, B, R, B}),
      Decodes("Rle4NibblesAlternate", Rle(4, 5, 1, kRlePalette, {5, 0x12, 0, 1}).Build(), 5, 1,
              {R, N, R, N, R}),
      Decodes("Rle4AbsoluteOddByteCountPadded",
              Rle(4, 6, 1, kRlePalette, {0, 5, 0x31, 0x23, 0x10, 0, 1, 0x22, 0, 1}).Build(), 6, 1,
              {B, R, N, B, R, N}),
      Decodes("DeltaSkipsToPaletteZero",
              Rle(8, 3, 3, kRlePalette, {1, 1, 0, 2, 1, 1, 1, 2, 0, 0, 3, 3, 0, 1}).Build(), 3, 3,
              {B, B, B, G, G, N, R, G, G}),
      Decodes("EndOfLineLeavesRestAsPaletteZero", Rle(8, 3, 2, kRlePalette, {1, 1, 0, 0, 1, 2, 0, 1}).Build(),
              3, 2, {N, G, G, R, G, G}),
      Decodes("EarlyEndOfBitmap", Rle(8, 2, 2, kRlePalette, {2, 3, 0, 1, 5, 5}).Build(), 2, 2, {G, G, B, B}),
      Decodes("IndexPastPaletteIsBlack", Rle(8, 1, 1, kRlePalette, {1, 9, 0, 1}).Build(), 1, 1, {0x000000}),
      Decodes("EndsWhenLastRowComplete", Rle(8, 2, 2, kRlePalette, {2, 1, 0, 0, 2, 2}).Build(), 2, 2,
              {N, N, R, R}),
      Decodes("EndsAfterFinalEndOfLine", Rle(8, 1, 1, kRlePalette, {1, 3, 0, 0}).Build(), 1, 1, {B}),
      // Past the end of a row, as Windows decodes it (measured under Wine): what lies inside is drawn, the
      // rest of the row up to its end of line is dropped and nothing wraps into the next row.
      Decodes("RunPastRowEndDropped", Rle(8, 4, 2, kRlePalette, {6, 1, 0, 0, 2, 2, 0, 0, 0, 1}).Build(), 4, 2,
              {N, N, G, G, R, R, R, R}),
      Decodes("LongestRunPastRowEnd", Rle(8, 2, 2, kRlePalette, {255, 1, 0, 0, 1, 3, 0, 1}).Build(), 2, 2,
              {B, G, R, R}),
      Decodes("RunsAfterRunPastEndDroppedUpToEndOfLine",
              Rle(8, 3, 2, kRlePalette, {4, 1, 2, 2, 0, 3, 3, 1, 2, 0, 0, 0, 1, 3, 0, 1}).Build(), 3, 2,
              {B, G, G, R, R, R}),
      Decodes("RunAfterFullRowDropped", Rle(8, 2, 2, kRlePalette, {2, 1, 1, 1, 0, 1}).Build(), 2, 2,
              {G, G, R, R}),
      Decodes("AbsoluteRunPastRowEndDropped",
              Rle(8, 2, 2, kRlePalette, {0, 3, 1, 2, 3, 0, 0, 0, 1, 3, 0, 1}).Build(), 2, 2, {B, G, R, N}),
      Decodes("Rle4RunPastRowEnd", Rle(4, 3, 2, kRlePalette, {7, 0x12, 0, 0, 1, 0x33, 0, 1}).Build(), 3, 2,
              {B, G, G, R, N, R}),
      Decodes("Rle4AbsoluteRunPastRowEnd",
              Rle(4, 3, 2, kRlePalette, {0, 5, 0x12, 0x31, 0x20, 0, 0, 0, 1, 0x33, 0, 1}).Build(), 3, 2,
              {B, G, G, R, N, B}),
      Decodes("DeltaAfterRunPastEndRisesButStaysOutside",
              Rle(8, 4, 3, kRlePalette, {6, 1, 0, 2, 1, 1, 1, 3, 0, 0, 1, 2, 0, 1}).Build(), 4, 3,
              {N, G, G, G, G, G, G, G, R, R, R, R}),
      Decodes("EndsOnRunPastLastRowEnd", Rle(8, 2, 2, kRlePalette, {1, 1, 0, 0, 3, 2}).Build(), 2, 2,
              {N, N, R, G}),
      Fails("DeltaAfterRunPastEndPastTopRow", Rle(8, 4, 2, kRlePalette, {6, 1, 0, 2, 0, 2, 0, 1}).Build(),
            kBitmapNotValid),
      Fails("RunPastEndThenDataEndsEarly", Rle(8, 2, 2, kRlePalette, {3, 1}).Build(), kBitmapNotValid),
      Fails("AbsoluteRunPastDataEnd", Rle(8, 8, 1, kRlePalette, {0, 6, 1, 1, 1}).Build(), kBitmapNotValid),
      Fails("AbsoluteRunPaddingMissing", Rle(8, 3, 1, kRlePalette, {0, 3, 1, 1, 1}).Build(), kBitmapNotValid),
      Fails("DeltaPastRowEnd", Rle(8, 2, 2, kRlePalette, {0, 2, 3, 0, 0, 1}).Build(), kBitmapNotValid),
      Fails("DeltaPastTopRow", Rle(8, 2, 2, kRlePalette, {0, 2, 0, 2, 0, 1}).Build(), kBitmapNotValid),
      Fails("DeltaCut", Rle(8, 2, 2, kRlePalette, {0, 2, 1}).Build(), kBitmapNotValid),
      Fails("RunAboveTopRow", Rle(8, 1, 1, kRlePalette, {1, 1, 0, 0, 1, 1, 0, 1}).Build(), kBitmapNotValid),
      Fails("EndOfLineAboveTopRow", Rle(8, 1, 1, kRlePalette, {1, 1, 0, 0, 0, 0, 0, 1}).Build(),
            kBitmapNotValid),
      Fails("DataEndsWithoutEndOfBitmap", Rle(8, 2, 2, kRlePalette, {2, 1, 0, 0, 1, 2}).Build(),
            kBitmapNotValid),
      Fails("DataEndsMidCommand", Rle(8, 2, 1, kRlePalette, {2, 1, 0}).Build(), kBitmapNotValid),
      Fails("NoData", Rle(8, 2, 1, kRlePalette, {}).Build(), kBitmapNotValid),
  };
}
// Moving past the top row fails only when another command follows. EndsAfterFinalEndOfLine stops
// cleanly after its end of line, while RunAboveTopRow and EndOfLineAboveTopRow issue a further
// command there. Data may also end without end-of-bitmap once the top row is full
// (EndsWhenLastRowComplete), but not before (DataEndsWithoutEndOfBitmap).
INSTANTIATE_TEST_SUITE_P(Rle, BmpCaseTest, testing::ValuesIn(RleCases()), CaseName);

// ---------------------------------------------------------------------------------------------------------
// Inputs kept from fuzzing: each must decode or fail cleanly with a consistent result.

TEST(FuzzRegressions, DecodeConsistently) {
  const fs::path dir = DUEL_BMP_REGRESSION_DIR;
  ASSERT_TRUE(fs::is_directory(dir)) << "no regression folder at " << dir;
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    // Skips directories and hidden entries whose names start with a dot.
    if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
    ++files;
    // Tags every expectation below with the file it came from.
    SCOPED_TRACE(entry.path().filename().string());
    const BmpResult result = Decode(ReadFile(entry.path()));
    const DecodedImage& image = result.image;
    // Holds for success and failure alike: the pixel count always matches the reported size.
    EXPECT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    if (!result.Ok()) {
      // Only the three error constants are accepted; any other text fails the test and is printed.
      EXPECT_TRUE(result.error == kStreamReadError || result.error == kBitmapNotValid ||
                  result.error == kBitmapTooLarge)
          << result.error;
      // A failed decode must return an empty 0x0 image, with no partial pixels.
      EXPECT_TRUE(image.width == 0 && image.height == 0 && image.pixels.empty());
    }
  }
  // Guards against an empty or wrong folder, where the loop would otherwise pass without checking
  // anything.
  EXPECT_GT(files, 0) << "no kept input in " << dir;
}

}  // namespace
}  // namespace forms
