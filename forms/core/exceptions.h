// Errors the layer raises. A handler in which one arises ends at that point; the application shows
// the message in its error box and carries on with the next event.
#pragma once

#include <stdexcept>
#include <string>

namespace forms {

class Exception : public std::runtime_error {
 public:
  // `message` is the text the error box shows (UTF-8).
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A file could not be opened.
class EFOpenError : public Exception {
  using Exception::Exception;
};
// A file ended before a structure it should hold.
class EReadError : public Exception {
  using Exception::Exception;
};
// A picture file holds no picture the loader can read.
class EInvalidGraphic : public Exception {
  using Exception::Exception;
};
// The platform refused a resource (a timer, memory for a picture).
class EOutOfResources : public Exception {
  using Exception::Exception;
};

}  // namespace forms
