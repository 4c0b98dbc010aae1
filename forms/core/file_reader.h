// The file reader seam: how the layer reads a file (the picture a program loads). Each platform owes one
// implementation, a library of its own (forms_files_posix, forms_files_win32, forms_files_web), and
// forms/CMakeLists.txt names the one each backend links.
//
// What an implementation owes:
//   - the whole file in one call, read once and closed again; nothing is kept open;
//   - where the system has files of other kinds, regular files only: a directory, a device or a pipe is
//     refused with the system's reason, so that reading never blocks on something without an end;
//   - where files can be large, none larger than kMaxFileBytes ("File too large", read_to_end.h, whose
//     loop the readers of files on disk share);
//   - the name's full path as the system resolves it (joined to the current folder, or to the page's
//     address), on success and on failure alike, for the program's messages;
//   - on failure the system's description of the reason, trailing blanks, line breaks and full stops cut.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace forms::platform {

struct FileContents {
  bool ok = false;
  std::string full_path;  // the name joined to the current directory when it is relative
  std::string error;      // the system's description of the failure, trailing blanks and full stops cut
  std::vector<uint8_t> bytes;
};

// Reads a whole file once into memory and closes it. Only regular files are read: a directory, a
// device or a pipe is refused with the system's description of the reason, so that reading can
// never block.
FileContents ReadWholeFile(const std::string& name);

}  // namespace forms::platform
