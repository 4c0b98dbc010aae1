// The Windows API as the win32 backend includes it. Every file of this folder includes <windows.h>
// through this header, never directly.
#pragma once

// The layer names its key codes forms::VK_RETURN and so on; <windows.h> defines the same names as
// macros with the same values. Declared first, the layer's names stay valid and later uses expand to
// the equal numbers; the other order would turn the layer's declarations into numbers and not compile.
#include "forms/core/input.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// <windows.h> maps CreateWindow to CreateWindowA or CreateWindowW; the backend interface has a method
// of that name. This folder calls the wide functions by their full names.
#undef CreateWindow
