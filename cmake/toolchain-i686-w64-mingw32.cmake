# 32-bit Windows (the programs' primary target) with Debian's MinGW-w64 cross compilers:
#   cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-w64-mingw32.cmake
set(DUEL_MINGW_TRIPLE i686-w64-mingw32)
set(DUEL_WINDOWS_ARCH win32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
