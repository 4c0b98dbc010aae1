/*
 * Copies two decoded pictures into one white frame, the left at column 0 and the right after an
 * 8-column gap, then writes that frame as a PNG file.
 */
#include "side_by_side.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "forms/core/frame.h"
#include "forms/headless/headless.h"

namespace e2e {

bool SaveSideBySide(const forms::DecodedImage& left, const forms::DecodedImage& right,
                    const std::string& path) {
  constexpr int kGap = 8;
  // With a 600-wide left and a 400-wide right picture, the frame is 1008 wide and as tall as the
  // taller one; the shorter picture's missing rows stay white.
  forms::Frame frame(left.width + kGap + right.width, std::max(left.height, right.height), 0xFFFFFF);
  const auto copy = [&](const forms::DecodedImage& picture, int offset) {
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // Source pixels are row-major; the index is widened to size_t before multiplying, so large
        // pictures do not overflow int.
        frame.At(offset + x, y) = picture.pixels[static_cast<size_t>(y) * picture.width + x];
      }
    }
  };
  copy(left, 0);
  copy(right, left.width + kGap);
  std::error_code ignored;
  // A folder that cannot be made is not reported here; the save's return value is the result.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  return forms::headless::SavePng(frame, path);
}

}  // namespace e2e
