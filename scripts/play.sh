#!/usr/bin/env bash
# Sets up, builds and starts a game: `scripts/play.sh` for the keyboard edition (duelpad),
# `scripts/play.sh duelpick` for the mouse edition.
set -euo pipefail
cd "$(dirname "$0")/.."

game="${1:-duelpad}"
case "$game" in
  duelpad|duelpick) ;;
  *) echo "usage: $0 [duelpad|duelpick]" >&2; exit 2 ;;
esac

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target "$game"
# duelpick reads key.bmp from the current directory: start it where the build put the picture.
cd "build/$game"
exec "./$game"
