// The frame drawn in memory that a window owns: the pixels survive the window renewing that memory,
// and the frame falls back to memory of its own when the window has none to offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <vector>

#include "forms/core/frame.h"

namespace forms {
namespace {

constexpr Pixel kScrambled = 0x00DEAD;
constexpr Pixel kFill = 0xF0F0F0;

// Hands out new memory on every request and scrambles what it handed out before, as a window surface
// replaced after a size change does; or refuses, as a surface of another pixel format does.
class ReplacingStorage : public FrameStorage {
 public:
  Pixel* Provide(int width, int height) override {
    ++requests;
    if (refuse) return nullptr;
    if (!blocks.empty()) std::fill(blocks.back().begin(), blocks.back().end(), kScrambled);
    blocks.emplace_back(static_cast<size_t>(width) * height, kScrambled);
    return blocks.back().data();
  }
  const Pixel* Latest() const { return blocks.empty() ? nullptr : blocks.back().data(); }

  bool refuse = false;
  int requests = 0;
  std::list<std::vector<Pixel>> blocks;
};

// A 4 × 3 frame with a distinct pixel at every place.
void Paint(Frame& frame) {
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) frame.At(x, y) = static_cast<Pixel>(0x010000 * (y + 1) + x + 1);
  }
}

void ExpectPainted(const Frame& frame, const Rect& kept) {
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      const bool inside = x >= kept.Left && x < kept.Right && y >= kept.Top && y < kept.Bottom;
      const Pixel want = inside ? static_cast<Pixel>(0x010000 * (y + 1) + x + 1) : kFill;
      ASSERT_EQ(frame.At(x, y), want) << "at " << x << "," << y;
    }
  }
}

TEST(FrameStorageTest, PixelsMoveIntoTheStorageAndSurviveEveryRenewal) {
  ReplacingStorage storage;
  Frame frame;
  frame.UseStorage(&storage);
  EXPECT_EQ(storage.requests, 0) << "an empty frame needs no memory";

  frame.Resize(4, 3, kFill);
  ASSERT_TRUE(frame.InStorage());
  EXPECT_EQ(frame.Row(0), storage.Latest());
  Paint(frame);

  struct Step {
    int width, height;
    Rect kept;
  };
  // Same size first: the storage's owner resizes the frame when it has renewed its memory.
  const Step steps[] = {
      {4, 3, {0, 0, 4, 3}}, {6, 5, {0, 0, 4, 3}}, {3, 2, {0, 0, 3, 2}}, {5, 4, {0, 0, 3, 2}}};
  int requests = storage.requests;
  for (const Step& step : steps) {
    frame.Resize(step.width, step.height, kFill);
    EXPECT_EQ(storage.requests, ++requests);
    ASSERT_EQ(frame.Row(0), storage.Latest()) << step.width << " x " << step.height;
    ExpectPainted(frame, step.kept);
  }
}

TEST(FrameStorageTest, WithoutMemoryOnOfferTheFrameKeepsItsOwn) {
  ReplacingStorage storage;
  Frame frame(4, 3, kFill);
  Paint(frame);

  storage.refuse = true;
  frame.UseStorage(&storage);
  EXPECT_FALSE(frame.InStorage());
  ExpectPainted(frame, {0, 0, 4, 3});

  // Offered again at the next size, and refused again at the one after: the pixels follow each time.
  storage.refuse = false;
  frame.Resize(5, 3, kFill);
  EXPECT_TRUE(frame.InStorage());
  ExpectPainted(frame, {0, 0, 4, 3});
  storage.refuse = true;
  frame.Resize(5, 4, kFill);
  EXPECT_FALSE(frame.InStorage());
  ExpectPainted(frame, {0, 0, 4, 3});

  // A frame shrunk to nothing asks for no memory.
  const int before = storage.requests;
  frame.Resize(0, 0, kFill);
  EXPECT_EQ(storage.requests, before);
  EXPECT_EQ(frame.Pixels().size(), 0u);
}

TEST(FrameStorageTest, TakingThePixelsBackAndCopyingLeaveTheStorage) {
  ReplacingStorage storage;
  Frame frame;
  frame.UseStorage(&storage);
  frame.Resize(4, 3, kFill);
  Paint(frame);

  Frame copy = frame;
  EXPECT_FALSE(copy.InStorage());
  EXPECT_NE(copy.Row(0), frame.Row(0));
  ExpectPainted(copy, {0, 0, 4, 3});
  Frame assigned;
  assigned = frame;
  EXPECT_FALSE(assigned.InStorage());
  ExpectPainted(assigned, {0, 0, 4, 3});

  frame.UseStorage(nullptr);
  EXPECT_FALSE(frame.InStorage());
  // The storage's memory can go now without touching the frame.
  std::fill(storage.blocks.back().begin(), storage.blocks.back().end(), kScrambled);
  ExpectPainted(frame, {0, 0, 4, 3});
}

}  // namespace
}  // namespace forms
