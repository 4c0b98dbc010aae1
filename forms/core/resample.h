// Enlarging a picture for a screen of another density.
//
// Each pixel of the enlargement takes the average of the picture's pixels under it, each weighted by the
// share of the area it covers (a box filter). At a whole factor every pixel of the enlargement lies inside
// one pixel of the picture, so the picture is enlarged exactly by pixel replication, as crisp as it is;
// at a fractional factor only the pixels that straddle a boundary of the picture's pixels are mixed, so
// edges stay as sharp as the factor allows and no pixel is doubled more than its neighbours.
#pragma once

#include "forms/bmp/decoded_image.h"
#include "forms/core/region.h"

namespace forms {

// The part `part` (within 0..width × 0..height) of the picture stretched to `width` × `height` pixels; the
// result is part's size.
DecodedImage Resample(const DecodedImage& picture, int width, int height, const Rect& part);

}  // namespace forms
