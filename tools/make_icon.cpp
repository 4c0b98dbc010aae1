// make_icon: draws the program icon, a waving four-colour flag (red, green, blue, yellow patches) with a
// grey drop shadow on a transparent background, 32 x 32 pixels in the standard Windows 16-colour palette.
//
// Usage: make_icon ICO_OUT INC_OUT
//
// ICO_OUT is a Windows .ico holding the one 4-bit image with its AND mask (for the Windows resource
// file); INC_OUT is the same picture as a C++ table of 32 strings, one per row, for the program to
// build its window icon from. Both are reproducible byte for byte: the geometry uses only exactly
// rounded arithmetic and a fixed sine polynomial, and each pixel's colour is a majority vote of 4 x 4
// samples, so there are no blending rounding questions.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;
constexpr int kSub = 4;
constexpr double kPi = 3.14159265358979323846;

// Palette indices of the standard Windows 16-colour palette.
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

constexpr std::array<std::array<std::uint8_t, 3>, 16> kPalette{{
    {0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00},
    {0x00, 0x80, 0x00},
    {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80},
    {0x00, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

// sin(x) from a Taylor polynomial after reduction to [-pi/2, pi/2], independent of the platform's libm.
double sine(double x) {
  const double two_pi = 2.0 * kPi;
  x -= two_pi * std::floor(x / two_pi + 0.5);
  if (x > kPi / 2) {
    x = kPi - x;
  } else if (x < -kPi / 2) {
    x = -kPi - x;
  }
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int k = 1; k <= 8; ++k) {
    term *= -x2 / ((2.0 * k) * (2.0 * k + 1.0));
    sum += term;
  }
  return sum;
}

double cosine(double x) {
  return sine(x + kPi / 2);
}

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

// Picks each pixel's colour by majority over its 4 x 4 samples: cloth first, else the shadow the cloth
// casts 2 px right and 3 px down, else transparent. Ties go to the earlier candidate in palette order,
// with transparency last.
std::array<std::array<int, kSize>, kSize> render() {
  std::array<std::array<int, kSize>, kSize> pixels{};
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      std::array<int, 17> votes{};
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          const double px = x + (sx + 0.5) / kSub;
          const double py = y + (sy + 0.5) / kSub;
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

// One-image .ico: ICONDIR, one ICONDIRENTRY, then a DIB (BITMAPINFOHEADER with doubled height, 16-entry
// palette, 4-bit XOR bitmap, 1-bit AND mask; both bottom-up with rows padded to 4 bytes). Transparent
// pixels are index 0 in the XOR bitmap with their mask bit set.
std::vector<std::uint8_t> ico(const std::array<std::array<int, kSize>, kSize>& pixels) {
  const std::uint32_t xor_stride = kSize / 2;  // 16 bytes: already a multiple of 4
  const std::uint32_t and_stride = 4;          // 32 bits
  const std::uint32_t image_bytes = 40 + 16 * 4 + xor_stride * kSize + and_stride * kSize;
  std::vector<std::uint8_t> out;
  put16(out, 0);         // idReserved
  put16(out, 1);         // idType: icon
  put16(out, 1);         // idCount
  out.push_back(kSize);  // bWidth
  out.push_back(kSize);  // bHeight
  out.push_back(16);     // bColorCount
  out.push_back(0);      // bReserved
  put16(out, 1);         // wPlanes
  put16(out, 4);         // wBitCount
  put32(out, image_bytes);
  put32(out, 6 + 16);  // dwImageOffset

  put32(out, 40);  // biSize
  put32(out, kSize);
  put32(out, 2 * kSize);  // XOR bitmap and AND mask stacked
  put16(out, 1);          // biPlanes
  put16(out, 4);          // biBitCount
  put32(out, 0);          // BI_RGB
  put32(out, xor_stride * kSize + and_stride * kSize);
  put32(out, 0);
  put32(out, 0);
  put32(out, 16);  // biClrUsed
  put32(out, 0);
  for (const auto& rgb : kPalette) {
    out.push_back(rgb[2]);
    out.push_back(rgb[1]);
    out.push_back(rgb[0]);
    out.push_back(0);
  }
  for (int y = kSize - 1; y >= 0; --y) {
    const auto& row = pixels[static_cast<std::size_t>(y)];
    for (int x = 0; x < kSize; x += 2) {
      const int hi = row[static_cast<std::size_t>(x)] == kTransparent ? 0 : row[static_cast<std::size_t>(x)];
      const int lo =
          row[static_cast<std::size_t>(x + 1)] == kTransparent ? 0 : row[static_cast<std::size_t>(x + 1)];
      out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
  }
  for (int y = kSize - 1; y >= 0; --y) {
    const auto& row = pixels[static_cast<std::size_t>(y)];
    for (int x = 0; x < kSize; x += 8) {
      std::uint8_t bits = 0;
      for (int b = 0; b < 8; ++b) {
        if (row[static_cast<std::size_t>(x + b)] == kTransparent)
          bits |= static_cast<std::uint8_t>(0x80 >> b);
      }
      out.push_back(bits);
    }
  }
  return out;
}

std::string table(const std::array<std::array<int, kSize>, kSize>& pixels) {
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ICO_OUT INC_OUT\n", argc > 0 ? argv[0] : "make_icon");
    return 2;
  }
  const auto pixels = render();
  const std::vector<std::uint8_t> icon = ico(pixels);
  const std::string text = table(pixels);
  if (!write_file(argv[1], icon.data(), icon.size())) return 1;
  if (!write_file(argv[2], text.data(), text.size())) return 1;
  return 0;
}
