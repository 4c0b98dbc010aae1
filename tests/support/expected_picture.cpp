/*
 * Writes frames as 24-bit bottom-up Windows bitmaps and compares frames with such files.
 * DifferenceFromPicture decodes the expected file into a top-down frame and compares it with
 * SameFrames. On any failure it saves the frame beside that file with WriteBitmapFile; on a match
 * it removes the saved file.
 */
#include "tests/support/expected_picture.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "forms/bmp/bmp_decode.h"
#include "tests/support/pixels.h"

namespace testing_support {
namespace {

// Appends the low `bytes` bytes of value, least significant first; at 3 bytes a pixel's top byte
// is dropped.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

bool WriteBitmapFile(const forms::Frame& frame, const std::filesystem::path& path) {
  const uint32_t width = static_cast<uint32_t>(frame.Width()), height = static_cast<uint32_t>(frame.Height());
  // Rows are padded to a multiple of 4 bytes: a width of 5 takes 15 bytes, (15 + 3) / 4 * 4 = 18,
  // so 3 zero bytes follow each row.
  const uint32_t stride = (width * 3 + 3) / 4 * 4;
  const uint32_t pixel_bytes = stride * height;
  std::vector<uint8_t> out;
  out.reserve(54 + pixel_bytes);
  // BITMAPFILEHEADER, then BITMAPINFOHEADER: bottom-up rows, 24 bits, no compression, 96 dpi.
  out.push_back('B');
  out.push_back('M');
  PutLittleEndian(out, 54 + pixel_bytes, 4);
  PutLittleEndian(out, 0, 4);
  // The pixel data starts after the 14-byte file header and the 40-byte info header.
  PutLittleEndian(out, 54, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, width, 4);
  PutLittleEndian(out, height, 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, 24, 2);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, pixel_bytes, 4);
  PutLittleEndian(out, 3780, 4);
  PutLittleEndian(out, 3780, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  // The file's first row is the frame's bottom one, as the positive height declares.
  for (int y = frame.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < frame.Width(); ++x) PutLittleEndian(out, frame.At(x, y), 3);  // blue, green, red
    out.resize(out.size() + (stride - width * 3), 0);
  }
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(file);
}

std::string DifferenceFromPicture(const forms::Frame& frame, const std::filesystem::path& expected) {
  std::filesystem::path actual = expected;
  // For first.bmp the frame is saved as first.actual.bmp.
  actual.replace_extension(".actual.bmp");
  const auto saved = [&](const std::string& what) {
    const bool written = WriteBitmapFile(frame, actual);
    return what + (written ? "; the frame is saved as " : "; the frame could not be saved as ") +
           actual.string();
  };
  std::ifstream file(expected, std::ios::binary);
  if (!file) return saved("no expected picture " + expected.string());
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const forms::BmpResult picture = forms::DecodeBmp(bytes);
  if (!picture.Ok() || picture.image.Empty()) {
    return saved(expected.string() + " is no picture (" + (picture.Ok() ? "empty" : picture.error) + ")");
  }
  forms::Frame wanted(picture.image.width, picture.image.height, 0);
  for (int y = 0; y < wanted.Height(); ++y) {
    for (int x = 0; x < wanted.Width(); ++x) {
      // The decoded pixels are read as rows from the top, `width` pixels each.
      wanted.At(x, y) = picture.image.pixels[static_cast<size_t>(y) * picture.image.width + x];
    }
  }
  std::string difference;
  if (!SameFrames(frame, wanted, &difference)) {
    return saved("differs from " + expected.string() + " (the frame, then the picture): " + difference);
  }
  std::error_code ignored;
  // A missing old file is no failure: its error is discarded.
  std::filesystem::remove(actual, ignored);
  return "";
}

}  // namespace testing_support
