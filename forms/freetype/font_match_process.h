// Asking fontconfig for one family in a process of its own (fontconfig's fc-match), started at once and
// read when the answer is needed.
//
// The lookup is most of what the programs do before their first frame beyond what SDL does (parsing
// fontconfig's configuration files). In a process of its own it runs on another processor beside SDL's
// start, and the program neither loads fontconfig nor keeps its memory. A thread would not do: once a
// process has started a thread, the C library locks every stdio call for the rest of its life, and SDL's
// start reads the input method's compose table a character at a time (about as many instructions again
// as the lookup); the two threads would also contend for the process's one memory map.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "forms/freetype/font_locator.h"

namespace forms::text {

// Where Debian's fontconfig package installs it.
inline constexpr const char* kFcMatchPath = "/usr/bin/fc-match";

class FontMatchProcess {
 public:
  // Starts `program` (fc-match) asking for the regular upright face of `family`, as FontCatalog::Match
  // asks. Nothing is waited for.
  explicit FontMatchProcess(const std::string& family, const std::string& program = kFcMatchPath);
  // A process whose answer was not taken is ended.
  ~FontMatchProcess();
  FontMatchProcess(const FontMatchProcess&) = delete;
  FontMatchProcess& operator=(const FontMatchProcess&) = delete;

  // Waits for the answer. Nullopt when the program could not be started or gave no answer that reads as
  // a match (no fonts at all, for one); the caller then asks fontconfig itself. Once only.
  std::optional<FontMatch> Take();

 private:
  // Closes the pipe and reaps the program, ended first when `stop`; true when it exited with success.
  bool End(bool stop);

  pid_t pid_ = -1;
  int output_ = -1;  // the read end of the program's standard output
};

// The fc-match pattern for the regular upright face of `family` (the family's special characters escaped).
std::string FcMatchPattern(const std::string& family);

// Reads fc-match's answer in the format FontMatchProcess asks for: file, index, weight and slant, then each
// family name, one a line. Nullopt when it does not read as one.
std::optional<FontMatch> ParseFcMatchAnswer(std::string_view answer);

}  // namespace forms::text
