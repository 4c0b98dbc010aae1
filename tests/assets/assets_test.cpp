// Checks of the committed picture assets: they must be exactly what the generators in tools/ produce
// (so nobody commits a hand-edited file), and they must have the layout the program relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#ifndef DUEL_SOURCE_DIR
#error "DUEL_SOURCE_DIR must name the source tree"
#endif

namespace {

namespace fs = std::filesystem;

// The icon table exactly as the program includes it.
constexpr const char* kIconRows[] = {
#include "icon_pixels.inc"
};
static_assert(std::size(kIconRows) == 32, "icon_pixels.inc must hold 32 rows");

const fs::path kAssets = fs::path(DUEL_SOURCE_DIR) / "assets";

std::vector<std::uint8_t> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b.at(at)) | static_cast<std::uint32_t>(b.at(at + 1)) << 8;
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}

// A fresh folder for one test's generated files, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::path(::testing::TempDir()) /
            ("duel_assets_" + std::string(info->name()) + "_" + std::to_string(std::random_device{}()));
    fs::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

int run_args(const std::string& program, const std::vector<std::string>& args) {
  std::string command = "\"" + program + "\"";
  for (const auto& a : args) command += " \"" + a + "\"";
  return std::system(command.c_str());
}

// ---------------------------------------------------------------------------------------------
// The committed files are byte-identical to freshly generated ones.

struct Generator {
  const char* program;
  std::vector<const char*> outputs;  // file names in assets/, in the order the program takes them
  // Pictures written at a size: the size's argument, then the file's name.
  std::vector<std::pair<const char*, const char*>> sized = {};
};

TEST(CommittedAssets, MatchFreshOutputOfTheirGenerators) {
  const Generator generators[] = {
      {DUEL_MAKE_KEY_BMP, {"key.bmp"}},
      {DUEL_MAKE_ICON, {"icon.ico", "icon_pixels.inc"}, {{"192", "icon-192.png"}, {"512", "icon-512.png"}, {"m512", "icon-maskable-512.png"}}},
  };
  for (const auto& g : generators) {
    SCOPED_TRACE(g.program);
    ScratchDir scratch;
    std::vector<std::string> args;
    std::vector<const char*> names = g.outputs;
    for (const char* name : g.outputs) args.push_back((scratch.path() / name).string());
    for (const auto& [size, name] : g.sized) {
      args.push_back(size);
      args.push_back((scratch.path() / name).string());
      names.push_back(name);
    }
    ASSERT_EQ(run_args(g.program, args), 0);
    for (const char* name : names) {
      SCOPED_TRACE(name);
      const auto fresh = read_bytes(scratch.path() / name);
      const auto committed = read_bytes(kAssets / name);
      ASSERT_FALSE(fresh.empty());
      ASSERT_EQ(committed.size(), fresh.size()) << "regenerate with: cmake --build build --target assets";
      std::size_t first_difference = 0;
      while (first_difference < fresh.size() && fresh[first_difference] == committed[first_difference]) {
        ++first_difference;
      }
      EXPECT_EQ(first_difference, fresh.size()) << "files differ from byte " << first_difference
                                                << "; regenerate with: cmake --build build --target assets";
    }
  }
}

TEST(CommittedAssets, GeneratorsRefuseMissingOutputArgumentsAndSizesTheyCannotDraw) {
  // A generator run without its output names, or with a size it cannot draw, must fail rather than write
  // anything.
  ScratchDir scratch;
  const std::string ico = (scratch.path() / "icon.ico").string(), inc = (scratch.path() / "icon_pixels.inc").string();
  const std::string png = (scratch.path() / "icon.png").string();
  const struct {
    const char* program;
    std::vector<std::string> args;
  } refused[] = {
      {DUEL_MAKE_KEY_BMP, {}},
      {DUEL_MAKE_ICON, {ico}},
      {DUEL_MAKE_ICON, {ico, inc, "192"}},  // a picture's size without its file name
      {DUEL_MAKE_ICON, {ico, inc, "8", png}},
      {DUEL_MAKE_ICON, {ico, inc, "192px", png}},
      {DUEL_MAKE_ICON, {"--enlarged", "64"}},
      {DUEL_MAKE_ICON, {"--enlarged", "48", png}},  // not a whole enlargement of 32
      {DUEL_MAKE_ICON, {"--enlarged", "2048", png}},
      {DUEL_MAKE_ICON, {"--enlarged", "", png}},
  };
  for (const auto& r : refused) {
    std::string call = r.program;
    for (const auto& a : r.args) call += " '" + a + "'";
    EXPECT_NE(run_args(r.program, r.args), 0) << call;
    EXPECT_TRUE(fs::is_empty(scratch.path())) << call;
  }
}

// The icon theme's PNGs: the 32 x 32 picture enlarged, so at 32 they are the picture drawn at 32, and each
// is as large as asked.
TEST(CommittedAssets, EnlargedIconAt32IsThePictureDrawnAt32) {
  ScratchDir scratch;
  const fs::path drawn = scratch.path() / "drawn.png", enlarged = scratch.path() / "enlarged.png";
  ASSERT_EQ(run_args(DUEL_MAKE_ICON, {(scratch.path() / "icon.ico").string(),
                                      (scratch.path() / "icon_pixels.inc").string(), "32", drawn.string()}),
            0);
  ASSERT_EQ(run_args(DUEL_MAKE_ICON, {"--enlarged", "32", enlarged.string()}), 0);
  EXPECT_EQ(read_bytes(enlarged), read_bytes(drawn));
  for (const char* size : {"64", "256", "1024"}) {
    ASSERT_EQ(run_args(DUEL_MAKE_ICON, {"--enlarged", size, enlarged.string()}), 0) << size;
    const auto bytes = read_bytes(enlarged);
    ASSERT_GE(bytes.size(), 24u) << size;
    // The IHDR chunk's width and height, big-endian.
    const auto be32 = [&](std::size_t at) {
      return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
             bytes[at + 3];
    };
    EXPECT_EQ(be32(16), static_cast<std::uint32_t>(std::stoi(size))) << size;
    EXPECT_EQ(be32(20), static_cast<std::uint32_t>(std::stoi(size))) << size;
  }
}

// ---------------------------------------------------------------------------------------------
// The board picture.

constexpr int kWidth = 601;
constexpr int kHeight = 437;
constexpr std::size_t kStride = 1804;  // 601 * 3 = 1803 bytes, padded to a multiple of 4
constexpr std::size_t kPixelsAt = 54;

struct Pixel {
  int r = 0;
  int g = 0;
  int b = 0;
};

int difference(Pixel a, Pixel b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

struct Rect {
  int left;
  int top;
  int right;   // exclusive
  int bottom;  // exclusive
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The click areas of the three objects, in client pixel coordinates.
const Rect kPaperArea{220, 60, 400, 250};
const Rect kRockArea{50, 210, 220, 370};
const Rect kScissorsArea{430, 130, 560, 370};

class KeyBitmap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bytes_ = read_bytes(kAssets / "key.bmp"); }

  // Pixel at (x, y) counted from the top-left, as the game sees it.
  static Pixel at(int x, int y) {
    const std::size_t row = static_cast<std::size_t>(kHeight - 1 - y);
    const std::size_t i = kPixelsAt + row * kStride + static_cast<std::size_t>(x) * 3;
    return {bytes_.at(i + 2), bytes_.at(i + 1), bytes_.at(i)};
  }

  // The plain background of row y, taken from its left edge, which no object comes near.
  static Pixel background(int y) { return at(0, y); }

  static bool is_background(int x, int y) { return difference(at(x, y), background(y)) == 0; }

  static inline std::vector<std::uint8_t> bytes_;
};

TEST_F(KeyBitmap, HeaderDescribesABottomUp24BitPicture) {
  ASSERT_EQ(bytes_.size(), kPixelsAt + kStride * kHeight);
  struct Field {
    const char* name;
    std::size_t offset;
    int bytes;
    std::uint32_t expected;
  };
  const Field fields[] = {
      {"bfType", 0, 2, 0x4D42},  // "BM"
      {"bfSize", 2, 4, static_cast<std::uint32_t>(bytes_.size())},
      {"bfOffBits", 10, 4, kPixelsAt},
      {"biSize", 14, 4, 40},
      {"biWidth", 18, 4, kWidth},
      {"biHeight (positive: bottom-up)", 22, 4, kHeight},
      {"biPlanes", 26, 2, 1},
      {"biBitCount", 28, 2, 24},
      {"biCompression (BI_RGB)", 30, 4, 0},
      {"biSizeImage", 34, 4, kStride * kHeight},
      {"biClrUsed", 46, 4, 0},
  };
  for (const auto& f : fields) {
    const std::uint32_t value = f.bytes == 2 ? le16(bytes_, f.offset) : le32(bytes_, f.offset);
    EXPECT_EQ(value, f.expected) << f.name;
  }
}

TEST_F(KeyBitmap, RowPaddingIsZero) {
  for (std::size_t row = 0; row < kHeight; ++row) {
    EXPECT_EQ(bytes_.at(kPixelsAt + row * kStride + kStride - 1), 0) << "row " << row;
  }
}

TEST_F(KeyBitmap, BackgroundIsLightAndChangesOnlySoftlyDownThePicture) {
  for (int y = 0; y < kHeight; ++y) {
    const Pixel p = background(y);
    EXPECT_GE(std::min({p.r, p.g, p.b}), 190) << "row " << y;
    if (y > 0) {
      EXPECT_LE(difference(p, background(y - 1)), 3) << "row " << y;
    }
  }
}

TEST_F(KeyBitmap, NothingIsDrawnOutsideTheObjectAreas) {
  int stray = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (kPaperArea.contains(x, y) || kRockArea.contains(x, y) || kScissorsArea.contains(x, y)) continue;
      if (!is_background(x, y) && ++stray <= 5) ADD_FAILURE() << "drawn at (" << x << "," << y << ")";
    }
  }
  EXPECT_EQ(stray, 0);
}

TEST_F(KeyBitmap, PlacesTheGameDrawsOnArePlainBackground) {
  // Including the parts of these places that overlap the click areas.
  const struct {
    const char* name;
    Rect rect;
  } places[] = {
      {"top strip", {0, 0, kWidth, 60}},
      {"text left", {30, 28, 135, 67}},
      {"text right", {340, 28, 440, 67}},
      {"result sign", {290, 15, 336, 60}},
      {"bar", {172, 370, 457, 410}},
      {"bottom", {0, 410, kWidth, kHeight}},
      {"margin above the paper", {220, 60, 400, 64}},
  };
  for (const auto& place : places) {
    int drawn = 0;
    for (int y = place.rect.top; y < place.rect.bottom; ++y) {
      for (int x = place.rect.left; x < place.rect.right; ++x) drawn += is_background(x, y) ? 0 : 1;
    }
    EXPECT_EQ(drawn, 0) << place.name;
  }
}

TEST_F(KeyBitmap, EachObjectFillsItsAreaAndLooksLikeItself) {
  auto white = [](Pixel p) { return std::min({p.r, p.g, p.b}) >= 236; };
  auto stone_grey = [](Pixel p) {
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) <= 16 && p.r >= 50 && p.r <= 185;
  };
  auto loop_red = [](Pixel p) { return p.r >= 120 && p.g <= 90 && p.b <= 90; };
  auto steel = [](Pixel p) { return p.b > p.r && p.b - p.r <= 20 && p.r >= 110 && p.r <= 250; };
  const struct {
    const char* name;
    Rect area;
    bool (*looks_right)(Pixel);
    int min_looks_right;  // pixels of the object's own colour
  } objects[] = {
      {"paper", kPaperArea, white, 8000},
      {"rock", kRockArea, stone_grey, 10000},
      {"scissors (red loops)", kScissorsArea, loop_red, 2000},
      {"scissors (steel blades)", kScissorsArea, steel, 3000},
  };
  for (const auto& o : objects) {
    SCOPED_TRACE(o.name);
    const Rect& a = o.area;
    // Well inside, the object is there and clearly not background.
    const int cx = (a.left + a.right) / 2;
    const int cy = (a.top + a.bottom) / 2;
    EXPECT_GE(difference(at(cx, cy), background(cy)), 30) << "centre (" << cx << "," << cy << ")";

    int drawn = 0;
    int own_colour = 0;
    int edge_drawn = 0;
    for (int y = a.top; y < a.bottom; ++y) {
      for (int x = a.left; x < a.right; ++x) {
        if (is_background(x, y)) continue;
        ++drawn;
        if (o.looks_right(at(x, y))) ++own_colour;
        // A margin of three pixels stays free inside the area.
        if (x < a.left + 3 || x >= a.right - 3 || y < a.top + 3 || y >= a.bottom - 3) ++edge_drawn;
      }
    }
    const int area = (a.right - a.left) * (a.bottom - a.top);
    EXPECT_GE(drawn, area / 3) << "the object should be big enough to click";
    EXPECT_GE(own_colour, o.min_looks_right);
    EXPECT_EQ(edge_drawn, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// The icon.

constexpr int kIconSize = 32;
constexpr std::array<std::uint32_t, 16> kWindowsPalette{
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr int kTransparent = -1;

// Palette index of a pixel in the table, or kTransparent.
int table_pixel(int x, int y) {
  const char c = kIconRows[y][x];
  if (c == '.') return kTransparent;
  return c <= '9' ? c - '0' : c - 'a' + 10;
}

TEST(IconTable, RowsAre32HexDigitsOrDots) {
  for (int y = 0; y < kIconSize; ++y) {
    const std::string row = kIconRows[y];
    EXPECT_EQ(row.size(), 32u) << "row " << y;
    EXPECT_EQ(row.find_first_not_of("0123456789abcdef."), std::string::npos) << "row " << y << ": " << row;
  }
}

TEST(IconTable, FileHoldsOnlyCommentsAndRowLiterals) {
  std::ifstream in(kAssets / "icon_pixels.inc");
  std::string line;
  int rows = 0;
  bool header = false;
  while (std::getline(in, line)) {
    if (line.rfind("//", 0) == 0) {
      EXPECT_EQ(rows, 0) << "comments belong to the header";
      header = true;
      continue;
    }
    EXPECT_EQ(line.size(), 35u) << line;  // quote, 32 characters, quote, comma
    EXPECT_EQ(line.front(), '"');
    EXPECT_EQ(line.substr(33), "\",");
    ++rows;
  }
  EXPECT_TRUE(header);
  EXPECT_EQ(rows, kIconSize);
}

// The .ico: one 4-bit image per size a screen of the usual densities asks for (small and large icons at
// 100 % to 300 %), each rendered from the same drawing; the 32 x 32 one is the table's picture.
constexpr int kIcoSizes[] = {16, 20, 24, 32, 40, 48, 64, 96};

class IconFile : public ::testing::Test {
 protected:
  struct Image {
    int size = 0;
    std::size_t offset = 0;  // of its BITMAPINFOHEADER
    std::size_t bytes = 0;
  };

  static void SetUpTestSuite() {
    bytes_ = read_bytes(kAssets / "icon.ico");
    images_.clear();
    const std::size_t count = bytes_.size() >= 6 ? le16(bytes_, 4) : 0;
    for (std::size_t i = 0; i < count && 6 + 16 * (i + 1) <= bytes_.size(); ++i) {
      const std::size_t entry = 6 + 16 * i;
      images_.push_back({bytes_.at(entry), le32(bytes_, entry + 12), le32(bytes_, entry + 8)});
    }
  }

  static int xor_stride(int size) { return (size * 4 + 31) / 32 * 4; }
  static int and_stride(int size) { return (size + 31) / 32 * 4; }
  // Palette index of a pixel, or kTransparent where the mask hides it.
  static int pixel(const Image& image, int x, int y) {
    const std::size_t row = static_cast<std::size_t>(image.size - 1 - y);
    const std::size_t xor_at = image.offset + 40 + 16 * 4;
    const std::size_t and_at = xor_at + static_cast<std::size_t>(xor_stride(image.size)) * image.size;
    const std::uint8_t mask = bytes_.at(and_at + row * and_stride(image.size) + x / 8);
    const std::uint8_t both = bytes_.at(xor_at + row * xor_stride(image.size) + x / 2);
    const int index = x % 2 == 0 ? both >> 4 : both & 0x0f;
    if ((mask >> (7 - x % 8)) & 1) return index == 0 ? kTransparent : -2;  // -2: a masked pixel with colour
    return index;
  }

  static inline std::vector<std::uint8_t> bytes_;
  static inline std::vector<Image> images_;
};

TEST_F(IconFile, DirectoryListsOneFourBitImagePerSize) {
  ASSERT_GE(bytes_.size(), 6u);
  EXPECT_EQ(le16(bytes_, 0), 0u) << "idReserved";
  EXPECT_EQ(le16(bytes_, 2), 1u) << "idType (icon)";
  ASSERT_EQ(images_.size(), std::size(kIcoSizes));
  std::size_t next = 6 + 16 * images_.size();
  for (std::size_t i = 0; i < images_.size(); ++i) {
    const Image& image = images_[i];
    const int size = kIcoSizes[i];
    SCOPED_TRACE(size);
    const std::size_t entry = 6 + 16 * i;
    const struct {
      const char* name;
      std::size_t offset;
      int bytes;
      std::uint32_t expected;
    } fields[] = {
        {"bWidth", entry + 0, 1, static_cast<std::uint32_t>(size)},
        {"bHeight", entry + 1, 1, static_cast<std::uint32_t>(size)},
        {"bColorCount", entry + 2, 1, 16},
        {"bReserved", entry + 3, 1, 0},
        {"wPlanes", entry + 4, 2, 1},
        {"wBitCount", entry + 6, 2, 4},
        {"dwBytesInRes", entry + 8, 4,
         static_cast<std::uint32_t>(40 + 16 * 4 + (xor_stride(size) + and_stride(size)) * size)},
        {"dwImageOffset (images one after another)", entry + 12, 4, static_cast<std::uint32_t>(next)},
        {"biSize", image.offset + 0, 4, 40},
        {"biWidth", image.offset + 4, 4, static_cast<std::uint32_t>(size)},
        {"biHeight (image and mask)", image.offset + 8, 4, static_cast<std::uint32_t>(2 * size)},
        {"biPlanes", image.offset + 12, 2, 1},
        {"biBitCount", image.offset + 14, 2, 4},
        {"biCompression", image.offset + 16, 4, 0},
    };
    for (const auto& f : fields) {
      const std::uint32_t value =
          f.bytes == 1 ? bytes_.at(f.offset) : (f.bytes == 2 ? le16(bytes_, f.offset) : le32(bytes_, f.offset));
      EXPECT_EQ(value, f.expected) << f.name;
    }
    // The palette is the standard Windows sixteen.
    for (std::size_t c = 0; c < 16; ++c) {
      const std::size_t at = image.offset + 40 + c * 4;
      const std::uint32_t rgb = static_cast<std::uint32_t>(bytes_.at(at + 2)) << 16 |
                                static_cast<std::uint32_t>(bytes_.at(at + 1)) << 8 | bytes_.at(at);
      EXPECT_EQ(rgb, kWindowsPalette[c]) << "palette entry " << c;
      EXPECT_EQ(bytes_.at(at + 3), 0) << "palette entry " << c;
    }
    next += image.bytes;
  }
  EXPECT_EQ(next, bytes_.size()) << "the last image ends the file";
}

TEST_F(IconFile, The32PixelImageShowsTheTable) {
  const auto found = std::find_if(images_.begin(), images_.end(), [](const Image& i) { return i.size == 32; });
  ASSERT_NE(found, images_.end());
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      EXPECT_EQ(pixel(*found, x, y), table_pixel(x, y)) << "(" << x << "," << y << ")";
    }
  }
}

struct Spot {
  int count = 0;
  double x = 0.0;
  double y = 0.0;
};

// Pixel count and centroid, in 32-unit coordinates, of the pixels of a `size` picture whose palette index
// is one of `colours`.
template <class PixelAt>
Spot spot_of(int size, PixelAt pixel_at, std::initializer_list<int> colours) {
  Spot s;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      if (std::find(colours.begin(), colours.end(), pixel_at(x, y)) == colours.end()) continue;
      ++s.count;
      s.x += (x + 0.5) * kIconSize / size;
      s.y += (y + 0.5) * kIconSize / size;
    }
  }
  if (s.count > 0) {
    s.x /= s.count;
    s.y /= s.count;
  }
  return s;
}

// The picture the document describes, at any size: four coloured patches on a transparent ground, each
// in its quarter, with a grey shadow to the lower right.
template <class PixelAt>
void ExpectFlagWithShadow(int size, PixelAt pixel_at) {
  SCOPED_TRACE(std::to_string(size) + " x " + std::to_string(size));
  const auto spot = [&](std::initializer_list<int> colours) { return spot_of(size, pixel_at, colours); };
  // A share of the picture, in pixels of this size: `at_32` pixels of the 32 x 32 picture.
  const auto share = [&](int at_32) { return at_32 * size * size / (kIconSize * kIconSize); };
  // Each patch is its bright colour or, in a fold, the darker tone of it.
  const Spot flag = spot({9, 1, 10, 2, 12, 4, 11, 3});
  const struct {
    const char* name;
    Spot spot;
    int dx;  // -1: left of the flag's centre, +1: right of it
    int dy;  // -1: above it, +1: below it
  } patches[] = {
      {"red", spot({9, 1}), -1, -1},
      {"green", spot({10, 2}), +1, -1},
      {"blue", spot({12, 4}), -1, +1},
      {"yellow", spot({11, 3}), +1, +1},
  };
  for (const auto& p : patches) {
    SCOPED_TRACE(p.name);
    EXPECT_GE(p.spot.count, share(60));
    EXPECT_GT((p.spot.x - flag.x) * p.dx, 3.0);
    EXPECT_GT((p.spot.y - flag.y) * p.dy, 3.0);
  }
  // Nothing but the flag, its shadow and transparency.
  EXPECT_EQ(spot({9, 1, 10, 2, 12, 4, 11, 3, 8}).count + spot({kTransparent}).count, size * size);

  // Corners are see-through, and the grey shadow lies to the lower right of the flag.
  const std::pair<int, int> corners[] = {{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}};
  for (const auto& [x, y] : corners) {
    EXPECT_EQ(pixel_at(x, y), kTransparent) << "(" << x << "," << y << ")";
  }
  const Spot shadow = spot({8});
  EXPECT_GE(shadow.count, share(40));
  EXPECT_GT(shadow.x, flag.x + 1.0);
  EXPECT_GT(shadow.y, flag.y + 1.0);
}

TEST(IconPicture, FourColouredPatchesWithAShadowOnATransparentGround) {
  ExpectFlagWithShadow(kIconSize, table_pixel);
}

TEST_F(IconFile, EverySizeShowsTheSamePicture) {
  for (const Image& image : images_) {
    ExpectFlagWithShadow(image.size, [&](int x, int y) { return pixel(image, x, y); });
  }
}

}  // namespace
