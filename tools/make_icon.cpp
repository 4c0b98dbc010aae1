// make_icon: draws the program icon, a waving four-colour flag (red, green, blue, yellow patches) with a
// grey drop shadow on a transparent background, in the standard Windows 16-colour palette.
//
// Usage: make_icon ICO_OUT INC_OUT [[m]SIZE PNG_OUT]...
//        make_icon --enlarged SIZE PNG_OUT
//
// ICO_OUT is a Windows .ico for the Windows resource file, holding the icon rendered at each size a screen
// of the usual densities asks for (16 to 96 pixels: the small and large icons at 100 % to 300 %), each a
// 4-bit image with its AND mask; INC_OUT is the 32 x 32 picture as a C++ table of 32 strings, one per row,
// for the program to build its window icon from. Each SIZE PNG_OUT pair writes the icon rendered at SIZE
// pixels as a PNG (the web site's icons at 192 and 512); with an `m` before SIZE, the maskable icon: the drawing
// at 5/8 of SIZE centred on an opaque square, so that a launcher's mask of any shape keeps all of it. All are reproducible byte for byte: the geometry uses
// only exactly rounded arithmetic and a fixed sine polynomial, and each pixel's colour is a majority vote
// of 4 x 4 samples, so there are no blending rounding questions. Every size is rendered from the same
// drawing, laid out on a 32-unit square.
//
// The second form writes the 32 x 32 picture (the one INC_OUT holds) enlarged to SIZE, a multiple of 32 up
// to 1024, each pixel a SIZE/32 square block so that the pixel art stays crisp: the icons of the desktop's
// icon theme, which the install puts in place.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fixed_sine.h"
#include "forms/core/icon.h"
#include "forms/png/png_writer.h"

namespace {

constexpr int kSize = 32;  // the drawing's own size, and the size of the table
constexpr int kSub = 4;
// The sizes in the .ico: small icons (16 at 100 %, 20, 24, 32 at 200 %) and large ones (32 at 100 %, 40,
// 48, 64 at 200 %, 96 at 300 %).
constexpr int kIcoSizes[] = {16, 20, 24, 32, 40, 48, 64, 96};
using tools::cosine;
using tools::kPi;
using tools::sine;

// Indices into the standard Windows 16-colour palette (forms::kPalette16).
enum Colour : int {
  kBlack = 0,
  kMaroon = 1,
  kGreen = 2,
  kOlive = 3,
  kNavy = 4,
  kPurple = 5,
  kTeal = 6,
  kSilver = 7,
  kGrey = 8,
  kRed = 9,
  kLime = 10,
  kYellow = 11,
  kBlue = 12,
  kFuchsia = 13,
  kAqua = 14,
  kWhite = 15,
  kTransparent = 16,
};

// The flag: a 24 x 21 cloth whose rows ripple up and down along its width. Returns the palette index at
// point (x, y), or kTransparent off the cloth and in the gaps between its four patches.
int flag_at(double x, double y) {
  const double left = 3.0;
  const double top = 4.5;
  const double width = 23.5;
  const double height = 20.0;
  const double u = (x - left) / width;
  if (u < 0.0 || u > 1.0) return kTransparent;
  // The ripple lifts and drops the cloth; its slope decides which folds face the light.
  const double phase = 2.0 * kPi * 0.95 * u + 0.35;
  const double lift = 2.3 * sine(phase) + 1.2 * u;
  const double slope = cosine(phase);
  const double v = (y - top - lift) / height;
  if (v < 0.0 || v > 1.0) return kTransparent;

  // Gaps between the patches, themselves slightly wavy.
  const double split_u = 0.5 + 0.03 * sine(v * 7.0 + 0.5);
  const double split_v = 0.5 + 0.035 * sine(u * 9.0);
  if (std::fabs(u - split_u) < 0.028 || std::fabs(v - split_v) < 0.035) return kTransparent;

  const bool right = u > split_u;
  const bool bottom = v > split_v;
  // Folds turned away from the light take the darker partner of each colour.
  const bool dark = slope < -0.8;
  if (!bottom && !right) return dark ? kMaroon : kRed;
  if (!bottom && right) return dark ? kGreen : kLime;
  if (bottom && !right) return dark ? kNavy : kBlue;
  return dark ? kOlive : kYellow;
}

using Image = std::vector<std::vector<int>>;

// Picks each pixel's colour by majority over its 4 x 4 samples: cloth first, else the shadow the cloth
// casts 2 units right and 3 units down, else transparent. Ties go to the earlier candidate in palette
// order, with transparency last. A pixel of a `size` image covers 32 / size units of the drawing.
Image render(int size) {
  const double unit = static_cast<double>(kSize) / size;
  Image pixels(static_cast<std::size_t>(size), std::vector<int>(static_cast<std::size_t>(size)));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::array<int, 17> votes{};
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const double px = (x + (sx + 0.5) / kSub) * unit;
          const double py = (y + (sy + 0.5) / kSub) * unit;
          int colour = flag_at(px, py);
          if (colour == kTransparent && flag_at(px - 2.0, py - 3.0) != kTransparent) colour = kGrey;
          ++votes[static_cast<std::size_t>(colour)];
        }
      }
      int best = kTransparent;
      for (int c = 0; c < 17; ++c) {
        if (votes[static_cast<std::size_t>(c)] > votes[static_cast<std::size_t>(best)]) best = c;
      }
      pixels[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = best;
    }
  }
  return pixels;
}

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

// The .ico: ICONDIR, one ICONDIRENTRY per image, then each image as a DIB (BITMAPINFOHEADER with doubled
// height, 16-entry palette, 4-bit XOR bitmap, 1-bit AND mask; both bottom-up with rows padded to 4 bytes).
// Transparent pixels are index 0 in the XOR bitmap with their mask bit set.
std::vector<std::uint8_t> ico(const std::vector<Image>& images) {
  const auto xor_stride = [](std::uint32_t size) { return (size * 4 + 31) / 32 * 4; };
  const auto and_stride = [](std::uint32_t size) { return (size + 31) / 32 * 4; };
  const auto image_bytes = [&](std::uint32_t size) {
    return 40 + 16 * 4 + xor_stride(size) * size + and_stride(size) * size;
  };
  std::vector<std::uint8_t> out;
  put16(out, 0);  // idReserved
  put16(out, 1);  // idType: icon
  put16(out, static_cast<std::uint32_t>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const Image& image : images) {
    const auto size = static_cast<std::uint32_t>(image.size());
    out.push_back(static_cast<std::uint8_t>(size));  // bWidth
    out.push_back(static_cast<std::uint8_t>(size));  // bHeight
    out.push_back(16);                               // bColorCount
    out.push_back(0);                                // bReserved
    put16(out, 1);                                   // wPlanes
    put16(out, 4);                                   // wBitCount
    put32(out, image_bytes(size));
    put32(out, offset);  // dwImageOffset
    offset += image_bytes(size);
  }
  for (const Image& image : images) {
    const auto size = static_cast<std::uint32_t>(image.size());
    put32(out, 40);  // biSize
    put32(out, size);
    put32(out, 2 * size);  // XOR bitmap and AND mask stacked
    put16(out, 1);         // biPlanes
    put16(out, 4);         // biBitCount
    put32(out, 0);         // BI_RGB
    put32(out, xor_stride(size) * size + and_stride(size) * size);
    put32(out, 0);
    put32(out, 0);
    put32(out, 16);  // biClrUsed
    put32(out, 0);
    for (const std::uint32_t rgb : forms::kPalette16) {
      out.push_back(static_cast<std::uint8_t>(rgb & 0xff));          // blue
      out.push_back(static_cast<std::uint8_t>((rgb >> 8) & 0xff));   // green
      out.push_back(static_cast<std::uint8_t>((rgb >> 16) & 0xff));  // red
      out.push_back(0);
    }
    const auto index = [](int c) { return c == kTransparent ? 0 : c; };
    for (int y = static_cast<int>(size) - 1; y >= 0; --y) {
      const auto& row = image[static_cast<std::size_t>(y)];
      std::vector<std::uint8_t> bytes(xor_stride(size), 0);
      for (std::size_t x = 0; x < size; ++x) {
        bytes[x / 2] |= static_cast<std::uint8_t>(index(row[x]) << (x % 2 == 0 ? 4 : 0));
      }
      out.insert(out.end(), bytes.begin(), bytes.end());
    }
    for (int y = static_cast<int>(size) - 1; y >= 0; --y) {
      const auto& row = image[static_cast<std::size_t>(y)];
      std::vector<std::uint8_t> bits(and_stride(size), 0);
      for (std::size_t x = 0; x < size; ++x) {
        if (row[x] == kTransparent) bits[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
      out.insert(out.end(), bits.begin(), bits.end());
    }
  }
  return out;
}

std::string table(const Image& pixels) {
  std::string out =
      "// Program icon: 32 x 32 pixels, one string per row from the top. Each character is an index into\n"
      "// the standard Windows 16-colour palette (0 black, 1 maroon, 2 green, 3 olive, 4 navy, 5 purple,\n"
      "// 6 teal, 7 silver, 8 grey, 9 red, a lime, b yellow, c blue, d fuchsia, e aqua, f white) or '.'\n"
      "// for a transparent pixel. Generated by tools/make_icon.cpp together with assets/icon.ico; do not\n"
      "// edit by hand. Regenerate with: cmake --build build --target assets\n";
  for (const auto& row : pixels) {
    out += '"';
    for (const int c : row) out += c == kTransparent ? '.' : "0123456789abcdef"[c];
    out += "\",\n";
  }
  return out;
}

bool write_file(const char* path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) std::fprintf(stderr, "make_icon: cannot write %s\n", path);
  return static_cast<bool>(out);
}

// The picture as an indexed PNG: entry 0 transparent, 1 + the colour's index otherwise.
std::vector<std::uint8_t> png(const Image& image) {
  std::vector<std::uint32_t> palette = {0};
  palette.insert(palette.end(), forms::kPalette16.begin(), forms::kPalette16.end());
  std::vector<std::uint8_t> pixels;
  for (const auto& row : image) {
    for (const int colour : row) pixels.push_back(static_cast<std::uint8_t>(colour == kTransparent ? 0 : colour + 1));
  }
  const int size = static_cast<int>(image.size());
  // Entry 0 fully transparent; the rest opaque.
  return forms::png::Encode({forms::png::Image::Kind::Indexed, size, size, std::move(pixels), std::move(palette), {0}});
}

// The maskable icon: the drawing at 5/8 of `size`, centred on an opaque square of the web pages' background
// grey (#f0f0f0), which takes palette entry 0 in place of transparency.
std::vector<std::uint8_t> maskable_png(int size) {
  const int inner = size * 5 / 8;
  const int offset = (size - inner) / 2;
  const Image drawing = render(inner);
  std::vector<std::uint32_t> palette = {0xF0F0F0};
  palette.insert(palette.end(), forms::kPalette16.begin(), forms::kPalette16.end());
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
  for (int y = 0; y < inner; ++y) {
    for (int x = 0; x < inner; ++x) {
      const int colour = drawing[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      if (colour != kTransparent) {
        pixels[static_cast<std::size_t>(y + offset) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x + offset)] =
            static_cast<std::uint8_t>(colour + 1);
      }
    }
  }
  return forms::png::Encode({forms::png::Image::Kind::Indexed, size, size, std::move(pixels), std::move(palette), {}});
}

// The picture with each pixel made a `factor` x `factor` block.
Image enlarged(const Image& image, std::size_t factor) {
  const std::size_t size = image.size() * factor;
  Image out(size, std::vector<int>(size));
  for (std::size_t y = 0; y < size; ++y) {
    for (std::size_t x = 0; x < size; ++x) out[y][x] = image[y / factor][x / factor];
  }
  return out;
}

// A whole number written in full in `text`, else 0.
int whole_number(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value > 0 && value <= 1 << 20 ? static_cast<int>(value) : 0;
}

// make_icon --enlarged SIZE PNG_OUT
int write_enlarged(const char* size_text, const char* path) {
  const int size = whole_number(size_text);
  if (size < kSize || size > 1024 || size % kSize != 0) {
    std::fprintf(stderr, "make_icon: size %s is not a multiple of %d up to 1024\n", size_text, kSize);
    return 2;
  }
  const std::vector<std::uint8_t> picture = png(enlarged(render(kSize), static_cast<std::size_t>(size / kSize)));
  return write_file(path, picture.data(), picture.size()) ? 0 : 1;
}

// A PNG's size argument: SIZE, or mSIZE for the maskable icon.
int png_size(const char* text) { return whole_number(text + (text[0] == 'm' ? 1 : 0)); }

// make_icon ICO_OUT INC_OUT [[m]SIZE PNG_OUT]...
int write_assets(int argc, char** argv) {
  // Every size is checked before anything is written.
  for (int i = 3; i + 1 < argc; i += 2) {
    const int size = png_size(argv[i]);
    if (size < 16 || size > 1024) {
      std::fprintf(stderr, "make_icon: size %s is not between 16 and 1024\n", argv[i]);
      return 2;
    }
  }
  std::vector<Image> images;
  for (const int size : kIcoSizes) images.push_back(render(size));
  const std::vector<std::uint8_t> icon = ico(images);
  const std::string text = table(render(kSize));
  if (!write_file(argv[1], icon.data(), icon.size())) return 1;
  if (!write_file(argv[2], text.data(), text.size())) return 1;
  for (int i = 3; i + 1 < argc; i += 2) {
    const int size = png_size(argv[i]);
    const std::vector<std::uint8_t> picture = argv[i][0] == 'm' ? maskable_png(size) : png(render(size));
    if (!write_file(argv[i + 1], picture.data(), picture.size())) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "--enlarged") {
    if (argc == 4) return write_enlarged(argv[2], argv[3]);
  } else if (argc >= 3 && argc % 2 == 1) {
    return write_assets(argc, argv);
  }
  const char* name = argc > 0 ? argv[0] : "make_icon";
  std::fprintf(stderr, "usage: %s ICO_OUT INC_OUT [[m]SIZE PNG_OUT]...\n       %s --enlarged SIZE PNG_OUT\n", name, name);
  return 2;
}
