#!/usr/bin/env bash
# Measures the browser games against a minimal emscripten page (sizes, page load to first frame) and
# writes their section of docs/performance.md (kept in bench/web.md). Environment: RUNS (default 21).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh web-test
DUEL_BENCH=ON scripts/web.sh --no-serve
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
DUEL_CHROMIUM="$(command -v chromium)" node bench/web_bench.mjs build/web build/web-build/bench/minimal_web
