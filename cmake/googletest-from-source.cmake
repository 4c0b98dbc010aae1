# GoogleTest for a cross build (Windows, the browser): Debian ships no MinGW or emscripten build of it, so
# it is built here from the sources of Debian's googletest package, with the same cross compiler as the
# tests.
#
# find_package(GTest) then finds these targets (GTest::gtest, GTest::gtest_main), and the tests are
# listed when CTest runs rather than when they are built, so that building needs neither Wine nor Node.

set(DUEL_GOOGLETEST_SOURCE_DIR "/usr/src/googletest" CACHE PATH "GoogleTest sources (Debian package googletest)")
if(NOT EXISTS "${DUEL_GOOGLETEST_SOURCE_DIR}/googletest/CMakeLists.txt")
  message(FATAL_ERROR "GoogleTest sources not found in ${DUEL_GOOGLETEST_SOURCE_DIR} (apt-get install googletest)")
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# GoogleTest uses Windows' own threads on Windows; the browser build has no threads.
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)

include(FetchContent)
FetchContent_Declare(GTest SOURCE_DIR "${DUEL_GOOGLETEST_SOURCE_DIR}" OVERRIDE_FIND_PACKAGE)
FetchContent_MakeAvailable(GTest)

# The names an installed GoogleTest exports.
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
