#!/usr/bin/env bash
# Sets up, builds and runs every test: a build with warnings as errors, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, then a short fuzzing run of the bitmap decoder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs="$(nproc)"

echo "== build (warnings as errors) and tests"
cmake -S . -B build/check -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUEL_WERROR=ON >/dev/null
cmake --build build/check -j"$jobs"
ctest --test-dir build/check -j"$jobs" --output-on-failure --timeout 600

echo "== build with AddressSanitizer and UndefinedBehaviorSanitizer, and tests"
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DDUEL_WERROR=ON -DDUEL_SANITIZE=ON >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize -j"$jobs" --output-on-failure --timeout 900

echo "== fuzzing the bitmap decoder briefly (clang, libFuzzer)"
cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DDUEL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/fuzz -j"$jobs" --target bmp_fuzz
ctest --test-dir build/fuzz -R bmp_fuzz --output-on-failure

echo "== the Debian package: build, lintian, install, start from its desktop entry, remove"
scripts/test-package.sh

echo "== Windows: cross-built 32- and 64-bit programs, their tests under Wine, end to end, and the zips"
scripts/test-windows.sh
