# 64-bit Windows with Debian's MinGW-w64 cross compilers:
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-w64-mingw32.cmake
set(DUEL_MINGW_TRIPLE x86_64-w64-mingw32)
set(DUEL_WINDOWS_ARCH win64)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
