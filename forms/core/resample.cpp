#include "forms/core/resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace forms {
namespace {

// The pixels of the picture under each pixel of a stretched row or column, with the length of each one's
// share. Lengths are counted in units of 1 / `to` of a picture pixel, so they are whole: target pixel t
// covers [t × from, (t + 1) × from), picture pixel i covers [i × to, (i + 1) × to), and the shares of a
// target pixel add up to `from`.
struct Taps {
  std::vector<int> first;     // per target pixel: its first picture pixel
  std::vector<int> count;     // how many picture pixels lie under it
  std::vector<int64_t> share; // their shares, one after another
  std::vector<size_t> start;  // per target pixel: where its shares begin
};

Taps TapsFor(int from, int to, int begin, int end) {
  Taps taps;
  for (int t = begin; t < end; ++t) {
    const int64_t lo = int64_t{t} * from, hi = int64_t{t + 1} * from;
    const int first = static_cast<int>(lo / to);
    const int last = static_cast<int>(std::min<int64_t>((hi - 1) / to, from - 1));
    taps.first.push_back(first);
    taps.count.push_back(last - first + 1);
    taps.start.push_back(taps.share.size());
    for (int i = first; i <= last; ++i) {
      taps.share.push_back(std::min(hi, int64_t{i + 1} * to) - std::max(lo, int64_t{i} * to));
    }
  }
  return taps;
}

}  // namespace

DecodedImage Resample(const DecodedImage& picture, int width, int height, const Rect& part) {
  DecodedImage out;
  const Rect r = Intersect(part, {0, 0, width, height});
  if (picture.Empty() || r.Empty()) return out;
  out.width = r.Right - r.Left;
  out.height = r.Bottom - r.Top;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  const Taps xs = TapsFor(picture.width, width, r.Left, r.Right);
  const Taps ys = TapsFor(picture.height, height, r.Top, r.Bottom);
  // Every target pixel's weights add up to the picture's width × height.
  const uint64_t total = static_cast<uint64_t>(picture.width) * static_cast<uint64_t>(picture.height);
  for (int y = 0; y < out.height; ++y) {
    uint32_t* row = out.pixels.data() + static_cast<size_t>(y) * out.width;
    for (int x = 0; x < out.width; ++x) {
      if (ys.count[y] == 1 && xs.count[x] == 1) {
        // Inside one pixel of the picture: its colour as it is (every pixel, at a whole factor).
        row[x] = picture.pixels[static_cast<size_t>(ys.first[y]) * picture.width + xs.first[x]];
        continue;
      }
      uint64_t red = 0, green = 0, blue = 0;
      for (int j = 0; j < ys.count[y]; ++j) {
        const uint32_t* source = picture.pixels.data() + static_cast<size_t>(ys.first[y] + j) * picture.width;
        const uint64_t wy = static_cast<uint64_t>(ys.share[ys.start[y] + j]);
        for (int i = 0; i < xs.count[x]; ++i) {
          const uint32_t p = source[xs.first[x] + i];
          const uint64_t w = wy * static_cast<uint64_t>(xs.share[xs.start[x] + i]);
          red += ((p >> 16) & 0xFF) * w;
          green += ((p >> 8) & 0xFF) * w;
          blue += (p & 0xFF) * w;
        }
      }
      const auto channel = [&](uint64_t sum) { return static_cast<uint32_t>((sum + total / 2) / total); };
      row[x] = channel(red) << 16 | channel(green) << 8 | channel(blue);
    }
  }
  return out;
}

}  // namespace forms
