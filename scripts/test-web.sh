#!/usr/bin/env bash
# Builds the browser games with their unit tests and tests them: the decoder, rules and key-table tests
# under Node, then the backend's page side under Node and both games in headless Chromium (desktop
# densities, phones and a tablet by touch, off line), driven through puppeteer-core. Installs what it needs
# (Debian packages; puppeteer-core from npm with tests/web/package-lock.json). A missing prerequisite ends
# it with a one-line reason and a non-zero exit code.
set -euo pipefail
cd "$(dirname "$0")/.."

missing() {
  echo "test-web: $*" >&2
  exit 1
}

scripts/setup.sh web-test || missing "the packages could not be installed (emscripten, chromium, googletest, Node, npm)"
for tool in emcc node npm chromium; do
  command -v "$tool" >/dev/null || missing "$tool not found after installing the packages"
done
[ -f /usr/src/googletest/googletest/CMakeLists.txt ] || missing "GoogleTest's sources are missing (googletest)"
node_major="$(node -p 'process.versions.node.split(".")[0]')"
[ "$node_major" -ge 18 ] || missing "Node 18 or later is needed for puppeteer-core, found $(node --version)"

echo "== the browser build, with the unit tests"
# emcc needs Debian's acorn for its optimising passes.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
DUEL_WEB_TESTS=ON DUEL_WERROR=ON scripts/web.sh --no-serve

echo "== unit tests under Node"
ctest --test-dir build/web-build -j"$(nproc)" --output-on-failure --timeout 300

echo "== both games in headless Chromium"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error) ||
  missing "npm could not install puppeteer-core (is the npm registry reachable?)"
export DUEL_WEB_SITE="$PWD/build/web"
export DUEL_CHROMIUM="$(command -v chromium)"
cd tests/web
# One file at a time: the countdown's timing is read from the page, and a second browser would compete
# for the processors.
for suite in *.test.mjs; do
  node --test --test-reporter=spec "$suite"
done
