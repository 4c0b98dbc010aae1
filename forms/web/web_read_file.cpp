// Reading a file beside the page: the name is resolved against the page's address and fetched.
#include <cstdlib>

#include "forms/core/file_reader.h"
#include "forms/web/browser.h"

namespace forms::platform {

FileContents ReadWholeFile(const std::string& name) {
  FileContents file;
  int32_t result[2] = {0, -1};
  char reason[256] = "";
  // Addresses can be long; a longer one is cut in the message only.
  char address[4096] = "";
  forms_web_fetch(name.c_str(), result, reason, sizeof reason, address, sizeof address);
  file.full_path = address;
  if (result[1] < 0) {
    file.error = reason;
    return file;
  }
  file.ok = true;
  auto* bytes = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(result[0]));
  file.bytes.assign(bytes, bytes + result[1]);
  std::free(bytes);
  return file;
}

}  // namespace forms::platform
