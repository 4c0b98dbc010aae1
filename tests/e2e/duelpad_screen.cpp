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
  return e2e::ReadSign(picture, kSignArea, kNavy, kMinTextPixels);
}

}  // namespace e2e::duelpad
