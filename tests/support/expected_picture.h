// Whole frames compared with pictures kept in the repository: 24-bit Windows bitmaps, read with the
// layer's own decoder, so that any image viewer shows what a test expects.
#pragma once

#include <filesystem>
#include <string>

#include "forms/core/frame.h"

namespace testing_support {

// Writes `frame` as a 24-bit bitmap file; false on an I/O error.
bool WriteBitmapFile(const forms::Frame& frame, const std::filesystem::path& path);

// Compares `frame` with the picture in `expected` (a .bmp file). Empty when they are the same, pixel for
// pixel. Otherwise the frame is saved beside the expected picture, as NAME.actual.bmp, and the answer
// names the first differing pixel (or the missing or unreadable picture) and the saved file; when the
// change is meant, the saved file replaces the expected one. A match removes an old saved file.
std::string DifferenceFromPicture(const forms::Frame& frame, const std::filesystem::path& expected);

}  // namespace testing_support
