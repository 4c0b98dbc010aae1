#include "forms/core/bitmap.h"

#include "forms/core/exceptions.h"
#include "forms/core/platform.h"

namespace forms {

void TBitmap::LoadFromFile(const std::string& FileName) {
  const platform::FileContents file = platform::ReadWholeFile(FileName);
  if (!file.ok) {
    throw EFOpenError("Cannot open file \"" + file.full_path + "\". " + file.error);
  }
  BmpResult result = DecodeBmp(file.bytes);
  if (result.Ok()) {
    image_ = std::move(result.image);
    return;
  }
  if (result.error == kStreamReadError) throw EReadError(result.error);
  if (result.error == kBitmapTooLarge) throw EOutOfResources(result.error);
  throw EInvalidGraphic(result.error);
}

}  // namespace forms
