#!/usr/bin/env bash
# The test command (README, "Test"; CI runs it through .ci/run):
#
#   scripts/test.sh           everything below (how long it takes, measured: README, "Test")
#   scripts/test.sh --quick   steps 1 and 2 only: one build, its unit and end-to-end tests, for daily work
#
#   1. packages: installs the missing build and test packages (scripts/setup.sh), nothing else;
#   2. build/check: warnings as errors; every test, the end-to-end games included (on private Xvfb
#      displays, one at a time);
#   3. build/sanitize: AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors; every test but
#      the end-to-end games, which run in build/check only;
#   4. build/fuzz: fuzzes the bitmap decoder and the referee for 20 s each (clang, libFuzzer), replays kept inputs;
#   5. the Debian package, checked in a private mount namespace (scripts/test-package.sh);
#   6. the Windows programs, cross-built and tested under Wine (scripts/test-windows.sh);
#   7. the browser games, built with emscripten, their unit tests under Node and both games in headless
#      Chromium (scripts/test-web.sh).
#
# A missing prerequisite fails its step with the reason. Every step runs, whatever the one before gave,
# except that nothing runs without the packages; the summary at the end lists each step, its time, the
# parts of steps that could not run here and every test a ctest run skipped, with its reason. Exits
# non-zero when a step failed.
set -uo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

quick=0
case "${1:-}" in
  "") ;;
  --quick) quick=1 ;;
  *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac

jobs="$(nproc)"
started=$SECONDS
summary=()
failed=0
notes=()

# Runs one step, its output shown as it comes, and notes its result and time.
step() {  # description, command...
  local what="$1" begin=$SECONDS status=0
  shift
  echo
  echo "== $what"
  "$@" || status=$?
  local seconds=$((SECONDS - begin)) result=ok
  if [ "$status" -ne 0 ]; then
    result=FAIL
    failed=1
  fi
  summary+=("$(printf '%-4s %5ss  %s' "$result" "$seconds" "$what")")
  echo "== $result: $what (${seconds} s)"
}

configure_build() {  # build folder, cmake options...
  local dir="$1"
  shift
  cmake -S . -B "$dir" "$@" && cmake --build "$dir" -j"$jobs"
}

# Each ctest run writes a JUnit report, from which the summary lists the tests it skipped and why.
skip_reports=()
run_ctest() {  # build folder, ctest options...
  local dir="$1"
  shift
  rm -f "$root/$dir/ctest-report.xml"
  skip_reports+=("$dir")
  ctest --test-dir "$dir" --output-junit "$root/$dir/ctest-report.xml" "$@"
}

check_tree() {
  configure_build build/check -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUEL_WERROR=ON -DDUEL_E2E=ON &&
    run_ctest build/check -j"$jobs" --output-on-failure --timeout 600
}

sanitize_tree() {
  configure_build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DDUEL_WERROR=ON -DDUEL_SANITIZE=ON -DDUEL_E2E=OFF &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      run_ctest build/sanitize -j"$jobs" --output-on-failure --timeout 900
}

fuzz_tree() {
  cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DDUEL_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build build/fuzz -j"$jobs" --target bmp_fuzz netplay_fuzz &&
    run_ctest build/fuzz -R "bmp_fuzz|netplay_fuzz" --output-on-failure
}

# The Windows and browser steps' output is kept, so that their lines about what did not run (their SKIP
# lines: parts that cannot run here, tests their ctest runs skipped) reach the summary.
windows() {
  mkdir -p build
  scripts/test-windows.sh 2>&1 | tee build/test-windows.log
}
web() {
  mkdir -p build
  scripts/test-web.sh 2>&1 | tee build/test-web.log
}

step "packages (scripts/setup.sh)" scripts/setup.sh
if [ "$failed" -ne 0 ]; then
  echo "The packages could not be installed: nothing more can run." >&2
  exit 1
fi
step "build/check: warnings as errors, every test with the end-to-end games" check_tree
if [ "$quick" -eq 0 ]; then
  step "build/sanitize: ASan and UBSan, every test but the end-to-end games" sanitize_tree
  step "build/fuzz: the bitmap decoder and the referee fuzzed for 20 s each, the kept inputs replayed" fuzz_tree
  step "the Debian package (scripts/test-package.sh)" scripts/test-package.sh
  step "Windows, 32- and 64-bit, under Wine (scripts/test-windows.sh)" windows
  step "the browser games: emscripten, Node and headless Chromium (scripts/test-web.sh)" web
fi
# A step that ran no ctest (its build failed) wrote no report, and then there is nothing to list.
for dir in "${skip_reports[@]}"; do
  [ -f "$dir/ctest-report.xml" ] || continue
  while IFS= read -r line; do notes+=("${line#  }"); done < <(scripts/ctest-skips.sh "$dir" "$dir/ctest-report.xml")
done
if [ "$quick" -eq 0 ]; then
  while IFS= read -r line; do notes+=("${line#  }"); done < <(grep -hE '^  +SKIP ' build/test-windows.log build/test-web.log 2>/dev/null)
fi

echo
echo "== summary ($((SECONDS - started)) s$([ "$quick" -eq 1 ] && echo ", --quick: steps 1 and 2 only"))"
printf '  %s\n' "${summary[@]}"
if [ ${#notes[@]} -gt 0 ]; then
  echo "  not run, or skipped, with the reason:"
  printf '  %s\n' "${notes[@]}"
fi
exit "$failed"
