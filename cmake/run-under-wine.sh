#!/usr/bin/env bash
# Runs a Windows program under Wine for CTest:
#   run-under-wine.sh win32|win64 program.exe [arguments...]
# The program's exit code is kept, and the carriage returns of its console output are taken out (CTest
# reads test lists and names line by line).
#
# The output goes through files, not pipes: the first program of a Wine session starts Wine's background
# services, which inherit its output handles and outlive it; a pipe would then stay open until they end.
arch="$1"
shift
if [ "$arch" = win64 ]; then
  # Debian's `wine` starts the 32-bit loader first, which a kernel without 32-bit support cannot run;
  # the 64-bit loader runs 64-bit programs by itself.
  if command -v wine64 >/dev/null 2>&1; then
    loader=wine64
  elif [ -x /usr/lib/wine/wine64 ]; then
    loader=/usr/lib/wine/wine64
  else
    loader=wine
  fi
else
  loader=wine
fi
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
"$loader" "$@" >"$out" 2>"$err"
code=$?
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
exit $code
