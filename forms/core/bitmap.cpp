/*
 * Reads a Windows bitmap file whole, decodes it with DecodeBmp and turns each decoder error into
 * an exception. It keeps the last resampled part, so repeated requests at one size reuse it.
 */
#include "forms/core/bitmap.h"

#include "forms/core/exceptions.h"
#include "forms/core/file_reader.h"
#include "forms/core/resample.h"

namespace forms {

void TBitmap::LoadFromFile(const std::string& FileName) {
  const platform::FileContents file = platform::ReadWholeFile(FileName);
  if (!file.ok) {
    throw EFOpenError("Cannot open file \"" + file.full_path + "\". " + file.error);
  }
  BmpResult result = DecodeBmp(file.bytes);
  if (result.Ok()) {
    SetImage(std::move(result.image));
    return;
  }
  // Only these two decoder errors have their own exception type; any other error means an invalid
  // picture.
  if (result.error == kStreamReadError) throw EReadError(result.error);
  if (result.error == kBitmapTooLarge) throw EOutOfResources(result.error);
  throw EInvalidGraphic(result.error);
}

const DecodedImage& TBitmap::ScaledPart(int width, int height, const Rect& part) const {
  if (scaled_.width != width || scaled_.height != height || scaled_.part != part || scaled_.pixels.Empty()) {
    scaled_ = {width, height, part, Resample(image_, width, height, part)};
  }
  return scaled_.pixels;
}

}  // namespace forms
