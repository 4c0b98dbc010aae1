// Renders the README's screenshots with the headless backend: each program is started on a screen of
// 96 pixels per inch and on one of 192 (200 %), a game is played through, and the window's client area is
// saved as a PNG. A third picture sets two ways of enlarging the board picture to 200 % side by side: pixel
// replication, which the layer uses at whole factors, and bilinear smoothing.
//   screenshots OUTPUT_FOLDER ASSETS_FOLDER
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "duelpad/form1.h"
#include "duelpick/form1.h"
#include "forms/bmp/bmp_decode.h"
#include "forms/core/resample.h"
#include "forms/core/scale.h"
#include "forms/headless/headless.h"

namespace {

using namespace forms;

bool Save(const Frame& frame, const std::string& path) {
  if (!headless::SavePng(frame, path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("wrote %s\n", path.c_str());
  return true;
}

// The file name of a screenshot: "duelpad.png" at 96 dpi, "duelpad-200.png" at 192.
std::string ShotPath(const std::string& folder, const std::string& program, int dpi) {
  return folder + "/" + program + (dpi == Scale::kDesignDpi ? "" : "-" + std::to_string(dpi * 100 / 96)) + ".png";
}

bool KeyboardEdition(const std::string& folder, int dpi) {
  headless::Session session("duelpad", dpi);
  duelpad::ResetProgramState();
  session.Start(duelpad::Form1);
  // A judged game: left rock against right scissors.
  headless::PressKey(VK_RETURN);
  headless::PressKey('Z');
  headless::PressKey(VK_NUMPAD2);
  headless::Advance(6900);
  return Save(headless::Screen(), ShotPath(folder, "duelpad", dpi));
}

bool MouseEdition(const std::string& folder, const std::string& assets, int dpi) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(assets);  // where key.bmp is
  headless::Session session("duelpick", dpi);
  duelpick::ResetProgramState();
  session.Start(duelpick::Form1);
  std::filesystem::current_path(previous);
  // A judged game opened by the right player: right paper against left rock. Presses at the device pixel
  // where each design point lies.
  const Scale scale(dpi);
  for (const auto& [x, y] : {std::pair{430, 390}, std::pair{300, 150}, std::pair{120, 300}}) {
    headless::Click(static_cast<int>(scale.Edge(x)), static_cast<int>(scale.Edge(y)));
  }
  return Save(headless::Screen(), ShotPath(folder, "duelpick", dpi));
}

// The picture enlarged two times by bilinear interpolation between the centres of its pixels.
DecodedImage Bilinear2x(const DecodedImage& picture) {
  DecodedImage out{picture.width * 2, picture.height * 2, {}};
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  const auto at = [&](int x, int y) {
    return picture.pixels[static_cast<size_t>(std::clamp(y, 0, picture.height - 1)) * picture.width +
                          std::clamp(x, 0, picture.width - 1)];
  };
  for (int y = 0; y < out.height; ++y) {
    const double sy = (y + 0.5) / 2 - 0.5;
    const int y0 = static_cast<int>(std::floor(sy));
    const double fy = sy - y0;
    for (int x = 0; x < out.width; ++x) {
      const double sx = (x + 0.5) / 2 - 0.5;
      const int x0 = static_cast<int>(std::floor(sx));
      const double fx = sx - x0;
      uint32_t pixel = 0;
      for (const int shift : {16, 8, 0}) {
        const auto c = [&](int dx, int dy) { return static_cast<double>((at(x0 + dx, y0 + dy) >> shift) & 0xFF); };
        const double top = c(0, 0) * (1 - fx) + c(1, 0) * fx;
        const double bottom = c(0, 1) * (1 - fx) + c(1, 1) * fx;
        pixel |= static_cast<uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
      }
      out.pixels[static_cast<size_t>(y) * out.width + x] = pixel;
    }
  }
  return out;
}

// Part of the board picture at 200 %: pixel replication (left) beside bilinear smoothing (right).
bool PictureComparison(const std::string& folder, const std::string& assets) {
  std::ifstream in(assets + "/key.bmp", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const DecodedImage picture = DecodeBmp(bytes).image;
  if (picture.Empty()) {
    std::fprintf(stderr, "cannot read %s/key.bmp\n", assets.c_str());
    return false;
  }
  // The scissors' pivot and blades, 120 × 110 pixels of the picture.
  const Rect part{420, 190, 540, 300};
  const int width = 2 * (part.Right - part.Left), height = 2 * (part.Bottom - part.Top), gap = 8;
  const DecodedImage replicated =
      Resample(picture, 2 * picture.width, 2 * picture.height, {2 * part.Left, 2 * part.Top, 2 * part.Right, 2 * part.Bottom});
  const DecodedImage smooth = Bilinear2x(picture);
  Frame out(2 * width + gap, height, 0xFFFFFF);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      out.At(x, y) = replicated.pixels[static_cast<size_t>(y) * width + x];
      out.At(width + gap + x, y) = smooth.pixels[static_cast<size_t>(2 * part.Top + y) * smooth.width + 2 * part.Left + x];
    }
  }
  return Save(out, folder + "/picture-200.png");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER ASSETS_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::string assets = std::filesystem::absolute(argv[2]).string();
  for (const int dpi : {96, 192}) {
    if (!KeyboardEdition(folder, dpi) || !MouseEdition(folder, assets, dpi)) return 1;
  }
  return PictureComparison(folder, assets) ? 0 : 1;
}
