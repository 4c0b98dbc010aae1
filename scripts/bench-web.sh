#!/usr/bin/env bash
# Measures the browser games against a minimal emscripten page (sizes, page load to first frame) and a
# first visit of each on a phone network, and writes their section of docs/performance.md (kept in
# bench/web.md). Environment: RUNS (default 21), PHONE_RUNS (default 5), and BEFORE, a git revision whose
# site is built too (into build/web-before/, from an export of that revision in build/web-before-src/) and
# measured side by side with this one on the phone network: `BEFORE=main scripts/bench-web.sh`.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh web-test
DUEL_BENCH=ON scripts/web.sh --no-serve
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
if [ -n "${BEFORE:-}" ]; then
  revision="$(git rev-parse --short "$BEFORE")"
  echo "== the site of $BEFORE ($revision), for comparison"
  rm -rf build/web-before-src
  mkdir -p build/web-before-src
  git archive "$revision" | tar -x -C build/web-before-src
  # emcc needs Debian's acorn for its optimising passes.
  NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} cmake -S build/web-before-src -B build/web-before-build \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake -DCMAKE_BUILD_TYPE=Release \
    -DDUEL_WEB_SITE_DIR="$PWD/build/web-before" -DDUEL_TESTS=OFF >/dev/null
  NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH} cmake --build build/web-before-build -j"$(nproc)"
  export DUEL_BEFORE_SITE="$PWD/build/web-before" DUEL_BEFORE_NAME="before ($revision)"
fi
DUEL_CHROMIUM="$(command -v chromium)" node bench/web_bench.mjs build/web build/web-build/bench/minimal_web
