// A bitmap picture: empty when created, filled from a Windows bitmap file.
#pragma once

#include <string>

#include "forms/bmp/bmp_decode.h"
#include "forms/core/region.h"

namespace forms {

class TBitmap {
 public:
  TBitmap() = default;

  int Width() const { return image_.width; }
  int Height() const { return image_.height; }
  bool Empty() const { return image_.Empty(); }
  const DecodedImage& Image() const { return image_; }

  // Reads the named file (relative names resolve against the current directory) once into memory,
  // closes it and decodes it. On failure the picture stays as it was and an exception tells why:
  // EFOpenError "Cannot open file "<full path>". <system's reason>", EReadError "Stream read error",
  // EInvalidGraphic "Bitmap image is not valid", EOutOfResources for a picture too large to hold.
  // An empty file gives an empty picture and no error.
  void LoadFromFile(const std::string& FileName);

  // Takes a picture already in memory.
  void SetImage(DecodedImage image) {
    image_ = std::move(image);
    scaled_ = {};
  }

  // The part `part` of the picture stretched to `width` × `height` (resample.h). The last part asked for
  // is kept until the picture changes: a window on a screen of one density asks for the same one.
  const DecodedImage& ScaledPart(int width, int height, const Rect& part) const;

 private:
  struct ScaledCache {
    int width = 0;
    int height = 0;
    Rect part;
    DecodedImage pixels;
  };

  DecodedImage image_;
  mutable ScaledCache scaled_;
};

}  // namespace forms
