#!/bin/sh
# Runs the end-to-end test binary on a private Xvfb server: once on the bare server, then once more with
# openbox managing it and E2E_WINDOW_MANAGER set (the binary picks the suites of each pass itself). The
# server and the window manager are stopped whatever happens.
#
# Usage: run_in_xvfb.sh TEST_BINARY [GTEST_ARGUMENTS...]
# Environment: E2E_XVFB and E2E_OPENBOX name the programs (default: found on PATH); E2E_SCREEN is the
# screen's size and depth (default 1280x1024x24).
set -u

if [ $# -lt 1 ]; then
  echo "usage: $0 TEST_BINARY [GTEST_ARGUMENTS...]" >&2
  exit 2
fi
test_binary=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
xvfb=${E2E_XVFB:-Xvfb}
openbox=${E2E_OPENBOX:-openbox}

work=$(mktemp -d "${TMPDIR:-/tmp}/duel-e2e.XXXXXX") || exit 1
xvfb_pid=
openbox_pid=
test_pid=

# Stops one of our own children: TERM, then KILL if it is still there 5 s later.
stop() {
  [ -n "$1" ] || return 0
  kill -TERM "$1" 2>/dev/null
  tries=0
  while kill -0 "$1" 2>/dev/null; do
    tries=$((tries + 1))
    if [ $tries -gt 50 ]; then
      kill -KILL "$1" 2>/dev/null
      break
    fi
    sleep 0.1
  done
  wait "$1" 2>/dev/null
}

cleanup() {
  stop "$test_pid"
  test_pid=
  stop "$openbox_pid"
  openbox_pid=
  stop "$xvfb_pid"
  xvfb_pid=
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# -displayfd: the server picks a free display number and writes it once it accepts connections.
# -noreset: without it the server resets the keyboard state whenever its last client disconnects.
: >"$work/display"
"$xvfb" -displayfd 3 -screen 0 "${E2E_SCREEN:-1280x1024x24}" -noreset -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
tries=0
while [ "$(wc -l <"$work/display")" -lt 1 ]; do
  if ! kill -0 "$xvfb_pid" 2>/dev/null || [ $tries -ge 300 ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
echo "e2e: Xvfb on display $DISPLAY"

# For builds with sanitizers: the program and the tests keep leak checking, minus a leak inside the
# system's D-Bus library, which SDL starts; UBSan reports come with a stack.
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp:print_suppressions=0"
UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1"
export LSAN_OPTIONS UBSAN_OPTIONS
# The test binary restores the keyboard layout itself; this makes the start state known.
setxkbmap -layout us 2>/dev/null

# Runs the test binary in the background and waits for it, so that a signal to this script is handled
# at once (the binary's own programs die with it).
run_tests() {
  "$test_binary" "$@" &
  test_pid=$!
  wait "$test_pid"
  status=$?
  test_pid=
  return $status
}

echo "e2e: pass 1, no window manager"
run_tests "$@"
bare_status=$?

if ! command -v "$openbox" >/dev/null 2>&1; then
  echo "e2e: openbox not found: the window-manager pass is left out" >&2
  exit $bare_status
fi
mkdir -p "$work/config" "$work/cache" "$work/data"
# Its own empty configuration folders: openbox runs with its stock settings, whatever the user has.
XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data \
  "$openbox" --sm-disable >"$work/openbox.log" 2>&1 &
openbox_pid=$!

echo "e2e: pass 2, under openbox"
E2E_WINDOW_MANAGER=openbox
export E2E_WINDOW_MANAGER
run_tests "$@"
managed_status=$?
if [ $managed_status -ne 0 ]; then
  echo "---- openbox output ----" >&2
  cat "$work/openbox.log" >&2
fi

[ $bare_status -eq 0 ] && [ $managed_status -eq 0 ]
