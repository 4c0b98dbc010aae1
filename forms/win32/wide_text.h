// Between the layer's UTF-8 texts and the UTF-16 texts of the wide Windows functions, and the system's
// descriptions of error codes.
#pragma once

#include <string>

#include "forms/win32/windows_api.h"

namespace forms::win32 {

// UTF-8 to UTF-16. The wide functions show a text the same under every system code page; invalid
// UTF-8 sequences become U+FFFD.
std::wstring Widen(const std::string& utf8);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(const std::wstring& wide);

// The system's description of an error code in the user's language ("The system cannot find the file
// specified"), with trailing blanks, line breaks and full stops cut; "System error <n>" when the system
// has none.
std::string SystemErrorText(DWORD code);

}  // namespace forms::win32
