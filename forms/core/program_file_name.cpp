/*
 * Reduces a program path to its file name, optionally treating backslash as a separator too.
 */
#include "forms/core/platform.h"

namespace forms::platform {

std::string ProgramFileNameOf(std::string_view path, bool backslash_too) {
  if (path.empty()) return "program";
  const size_t separator = path.find_last_of(backslash_too ? std::string_view("\\/") : std::string_view("/"));
  // A path ending in a separator yields an empty name.
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

}  // namespace forms::platform
