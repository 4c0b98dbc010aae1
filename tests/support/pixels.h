// Looking at frames in tests.
#pragma once

#include <cstdint>
#include <string>

#include "forms/core/frame.h"

namespace testing_support {

// How many pixels of `rect` (clipped to the frame) have exactly `pixel`.
int CountPixels(const forms::Frame& frame, const forms::Rect& rect, forms::Pixel pixel);

// True when every pixel of `rect` is `pixel`; otherwise `first_wrong` names the first one that is not.
bool AllPixels(const forms::Frame& frame, const forms::Rect& rect, forms::Pixel pixel,
               std::string* first_wrong = nullptr);

// Compares two frames exactly; on a difference describes the first differing pixel.
bool SameFrames(const forms::Frame& a, const forms::Frame& b, std::string* first_difference = nullptr);

std::string PixelText(forms::Pixel pixel);

}  // namespace testing_support
