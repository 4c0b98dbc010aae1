#!/bin/sh
# Runs the Windows link test under Wine against a real duelserver (the Linux build's) on 127.0.0.1:
#   winhttp_link_test.sh DUELSERVER RUN_UNDER_WINE ARCH TEST.EXE [GTEST_ARGUMENTS...]
# The server takes a free port and says which; the test finds it in DUEL_SERVER_WS. The server is stopped
# whatever happens.
set -u
server=$1 runner=$2 arch=$3 test=$4
shift 4
if [ ! -x "$server" ]; then
  echo "winhttp_link_test: no duelserver at $server (build the Linux tree's duelserver target first, or set DUEL_LINUX_DUELSERVER)" >&2
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/duel-winhttp.XXXXXX") || exit 1
"$server" --port 0 >"$work/server.log" 2>&1 &
server_pid=$!
trap 'kill -TERM "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; rm -rf "$work"' EXIT
port=
tries=0
while [ -z "$port" ] && [ $tries -lt 100 ]; do
  port=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/server.log")
  [ -n "$port" ] || sleep 0.1
  tries=$((tries + 1))
done
if [ -z "$port" ]; then
  echo "winhttp_link_test: duelserver did not say where it listens:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
DUEL_SERVER_WS="ws://127.0.0.1:$port/ws" sh "$runner" "$arch" "$test" "$@"
code=$?
[ $code -eq 0 ] || cat "$work/server.log" >&2
exit $code
