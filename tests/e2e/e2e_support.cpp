// Google Test goes first: the X headers define None as a macro, which its headers would trip over.
#include <gtest/gtest.h>

#include "e2e_support.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace e2e {

bool WindowManagerPass() {
  const char* manager = std::getenv("E2E_WINDOW_MANAGER");
  return manager != nullptr && *manager != '\0';
}

size_t CodePoints(const std::string& utf8) {
  size_t count = 0;
  for (const char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

void OpenDesktop(bool window_manager, std::chrono::milliseconds timeout, std::unique_ptr<Desktop>* desktop) {
  std::string error;
  *desktop = Desktop::Open(&error);
  ASSERT_NE(*desktop, nullptr) << error;
  Desktop& opened = **desktop;
  if (window_manager) {
    ASSERT_TRUE(PollUntil([&] { return opened.WindowManagerRunning(); }, timeout))
        << "E2E_WINDOW_MANAGER is set, but no window manager announced itself";
    ASSERT_TRUE(opened.WindowManagerManages(timeout)) << "the window manager does not frame new windows";
  } else {
    ASSERT_FALSE(opened.WindowManagerRunning())
        << "a window manager runs on this display; this suite needs a bare X server";
  }
}

std::optional<Placement> WaitForCorner(Desktop& desktop, Window window, Point corner,
                                       std::chrono::milliseconds timeout) {
  std::optional<Placement> placement;
  PollUntil(
      [&] {
        placement = desktop.PlacementOf(window);
        return placement && placement->outer == corner;
      },
      timeout);
  return placement;
}

void ReportFailure(const LaunchedProgram& program, const Picture& last_picture) {
  std::cerr << "---- program output ----\n" << program.Output() << "---- end of program output ----\n";
  if (last_picture.Empty()) return;
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  const std::string path = "e2e-failure-" + name + ".ppm";
  if (last_picture.SavePpm(path)) std::cerr << "last picture of the window: " << path << "\n";
}

std::ostream& operator<<(std::ostream& out, Sign sign) {
  switch (sign) {
    case Sign::kNone:
      return out << "no sign";
    case Sign::kLess:
      return out << "\"<\"";
    case Sign::kGreater:
      return out << "\">\"";
    case Sign::kEqual:
      return out << "\"=\"";
    case Sign::kUnreadable:
      return out << "an unreadable sign";
  }
  return out << "?";
}

Sign ReadSign(const Picture& picture, Box area, Rgb colour, int min_pixels) {
  if (picture.Count(area, colour) < min_pixels) return Sign::kNone;
  const Box extent = *picture.Extent(area, colour);
  const int middle = (extent.top + extent.bottom - 1) / 2;
  // "=": the rows about the middle of the sign are empty.
  const Box middle_rows{extent.left, middle - 1, extent.right, middle + 2};
  if (picture.Count(middle_rows, colour) == 0) return Sign::kEqual;
  // "<" or ">": the pixels on the middle row are the sign's point, at its left or right end.
  long sum_x = 0;
  int count = 0;
  for (int x = extent.left; x < extent.right; ++x) {
    if (picture.At(x, middle) == colour) {
      sum_x += x;
      ++count;
    }
  }
  if (count == 0) return Sign::kUnreadable;
  const double mean_x = double(sum_x) / count;
  const double third = extent.Width() / 3.0;
  if (mean_x < extent.left + third) return Sign::kLess;
  if (mean_x > extent.right - third) return Sign::kGreater;
  return Sign::kUnreadable;
}

}  // namespace e2e
