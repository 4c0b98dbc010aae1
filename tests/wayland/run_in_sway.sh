#!/bin/sh
# Runs the Wayland end-to-end test binary (or the benchmarks' bench/wlwatch.py) as a user sway accepts. sway refuses to run as root: as root,
# the script uses the system user duel-wayland, made here if it is missing (no home, no login), and runs
# the test through runuser; as anyone else, the test runs as that user. The test binary and FILES are
# copied into a folder of the run's own, which that user owns, and the test runs there with its own
# runtime folder; each test starts its own sway. Failure pictures are copied back to the current folder.
# Nothing is left behind but the user.
#
# Usage: run_in_sway.sh TEST_BINARY FILE... [-- GTEST_ARGUMENTS...]
set -u

if [ $# -lt 1 ]; then
  echo "usage: $0 TEST_BINARY FILE... [-- GTEST_ARGUMENTS...]" >&2
  exit 2
fi
user=duel-wayland
origin=$(pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/duel-wayland.XXXXXX") || exit 1
test_pid=
cleanup() {
  if [ -n "$test_pid" ]; then
    kill -TERM "$test_pid" 2>/dev/null
    wait "$test_pid" 2>/dev/null
  fi
  cp "$work"/bin/wayland-failure-*.ppm "$origin" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

mkdir "$work/bin" "$work/run"
test_binary=$1
shift
cp "$test_binary" "$work/bin/" || exit 1
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  cp "$1" "$work/bin/" || exit 1
  shift
done
[ $# -gt 0 ] && shift
chmod 755 "$work"
chmod 700 "$work/run"

# For builds with sanitizers: their options pass through, leak checking minus the leak inside the system's
# D-Bus library that SDL starts (the X tests' suppressions).
here=$(cd "$(dirname "$0")" && pwd)
cp "$here/../e2e/lsan.supp" "$work/bin/" || exit 1
lsan="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/bin/lsan.supp:print_suppressions=0"
environment="PATH=/usr/local/bin:/usr/bin:/bin HOME=$work/bin XDG_RUNTIME_DIR=$work/run E2E_SWAY=${E2E_SWAY:-}
  LSAN_OPTIONS=$lsan ASAN_OPTIONS=${ASAN_OPTIONS:-} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}"
if [ "$(id -u)" -eq 0 ]; then
  if ! id -u "$user" >/dev/null 2>&1; then
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" ||
      { echo "cannot make the user $user for sway" >&2; exit 1; }
  fi
  chown -R "$user:" "$work/bin" "$work/run"
  run="runuser -u $user -- env -i $environment"
else
  run="env -i $environment"
fi

cd "$work/bin" || exit 1
echo "wayland: as $( [ "$(id -u)" -eq 0 ] && echo "$user" || id -un ), in $work" >&2
# In the background and waited for, so that a signal to this script is handled at once.
$run "./$(basename "$test_binary")" "$@" &
test_pid=$!
wait "$test_pid"
status=$?
test_pid=
cd / && exit $status
