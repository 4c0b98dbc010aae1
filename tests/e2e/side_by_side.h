// Saving two captured pictures side by side as one PNG file, for looking at them afterwards. Apart from
// the X code: the layer's headers, which the writer needs, and the X headers share names.
#pragma once

#include <string>

#include "forms/bmp/bmp_decode.h"

namespace e2e {

// Writes `left` and `right` (0x00RRGGBB pixels, rows top to bottom) next to each other, 8 white columns
// apart, to a PNG file at `path`, making its folder when needed; false when that fails.
bool SaveSideBySide(const forms::DecodedImage& left, const forms::DecodedImage& right,
                    const std::string& path);

}  // namespace e2e
