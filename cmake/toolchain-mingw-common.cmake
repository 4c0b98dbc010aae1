# Shared part of the two MinGW-w64 toolchain files: Debian's cross compilers, programs that need no DLL
# beyond Windows' own, and Wine to run what is built.
#
# The including file sets DUEL_MINGW_TRIPLE (i686-w64-mingw32 or x86_64-w64-mingw32),
# DUEL_WINDOWS_ARCH (win32 or win64) and CMAKE_SYSTEM_PROCESSOR first.

set(CMAKE_SYSTEM_NAME Windows)

# The -posix variants: the C++ library's threads and mutexes work with them, and with static linking
# they add no DLL.
set(CMAKE_C_COMPILER ${DUEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DUEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${DUEL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${DUEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C and C++ runtimes are linked in: with libgcc and libstdc++ as DLLs a program started without them
# ends at once and silently (under Wine with exit code 53).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs are run through Wine, with the carriage returns of the console output taken out so that
# CTest reads test lists as on Linux.
find_program(DUEL_WINE wine)
if(DUEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/run-under-wine.sh;${DUEL_WINDOWS_ARCH}")
endif()
