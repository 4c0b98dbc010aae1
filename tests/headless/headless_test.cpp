// The headless backend's own parts: the virtual clock with no window, and writing a frame as a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "forms/core/timer.h"
#include "forms/headless/headless.h"
#include "tests/support/working_folder.h"

namespace {

using namespace forms;

// A running timer and no main form: the application delivers no ticks, and the clock must still reach
// the end of the advance (it once stepped on the same due tick forever).
TEST(HeadlessClock, AdvanceEndsWhenATimerRunsAndThereIsNoMainForm) {
  headless::Session session("program");
  TTimer timer(nullptr, 100);
  ASSERT_TRUE(timer.Enabled);
  headless::Advance(1000);
  EXPECT_EQ(headless::Now(), 1000u);
  headless::Advance(250);
  EXPECT_EQ(headless::Now(), 1250u);
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t BigEndian32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

TEST(SavePng, WritesThePictureAndReportsEveryFailure) {
  support::WorkingFolder folder("duel-headless-png");
  const Frame frame(5, 3, 0x123456);

  ASSERT_TRUE(headless::SavePng(frame, "frame.png"));
  const std::vector<uint8_t> png = ReadBytes(folder.Path() / "frame.png");
  const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 8), signature);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(BigEndian32(png, 16), 5u);
  EXPECT_EQ(BigEndian32(png, 20), 3u);

  const char* const failing[] = {
      "no such folder/frame.png",  // cannot be opened
      ".",                         // a folder
#ifdef __linux__
      "/dev/full",  // opens, and takes the bytes into its buffer; they fail only when the file is closed
#endif
  };
  for (const char* path : failing) EXPECT_FALSE(headless::SavePng(frame, path)) << path;
}

}  // namespace
