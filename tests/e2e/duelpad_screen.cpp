#include "duelpad_screen.h"

namespace e2e::duelpad {
namespace {

// Fewer navy pixels than this in a box is no text: a glyph of these sizes has hundreds.
constexpr int kMinTextPixels = 20;

}  // namespace

std::ostream& operator<<(std::ostream& out, SideText text) {
  switch (text) {
    case SideText::kNothing:
      return out << "nothing";
    case SideText::kWord:
      return out << "a word";
    case SideText::kNotMoved:
      return out << "the not-moved mark";
  }
  return out << "?";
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

SideText ReadSideText(const Picture& picture, bool right, int* leftmost_x) {
  const Box box = right ? kRightText : kLeftText;
  if (picture.Count(box, kNavy) < kMinTextPixels) return SideText::kNothing;
  const auto extent = picture.Extent(box, kNavy);
  const int shift = right ? kRightTextShift : 0;
  const int leftmost = extent->left - shift;
  if (leftmost_x != nullptr) *leftmost_x = leftmost;
  // The mark's first letter starts a few pixels right of x 30. The words start at x 40 or further right
  // (rock and paper carry two leading spaces), so the midpoint of the origins plus that bearing tells
  // them apart.
  return leftmost < (kLeftMarkX + kLeftWordX) / 2 + 3 ? SideText::kNotMoved : SideText::kWord;
}

Sign ReadSign(const Picture& picture) {
  if (picture.Count(kSignArea, kNavy) < kMinTextPixels) return Sign::kNone;
  const Box extent = *picture.Extent(kSignArea, kNavy);
  const int middle = (extent.top + extent.bottom - 1) / 2;
  // "=": the rows about the middle of the sign are empty.
  const Box middle_rows{extent.left, middle - 1, extent.right, middle + 2};
  if (picture.Count(middle_rows, kNavy) == 0) return Sign::kEqual;
  // "<" or ">": the pixels on the middle row are the sign's point, at its left or right end.
  long sum_x = 0;
  int count = 0;
  for (int x = extent.left; x < extent.right; ++x) {
    if (picture.At(x, middle) == kNavy) {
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

}  // namespace e2e::duelpad
