#!/usr/bin/env bash
# Builds the browser games with their unit tests and tests them: the decoder, rules and key-table tests
# under Node, then the backend's page side under Node and both games in headless Chromium (desktop
# densities, phones and a tablet by touch, off line), driven through puppeteer-core. Installs what it needs
# (Debian packages; puppeteer-core from npm with tests/web/package-lock.json). A missing prerequisite ends
# it with a one-line reason and a non-zero exit code. Otherwise every suite runs, each is reported, and the
# summary at the end lists them; the exit code is non-zero when one failed.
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
# The Node the browser tests need is the one tests/web/package.json names in "engines" (">=N"); it is
# checked here, once, before anything is built.
node_needed="$(node -p 'require("./tests/web/package.json").engines.node.replace(/^>=\s*/, "")')"
node_major="$(node -p 'process.versions.node.split(".")[0]')"
[ "$node_major" -ge "${node_needed%%.*}" ] ||
  missing "Node $node_needed or later is needed (tests/web/package.json), found $(node --version)"

echo "== the browser build, with the unit tests"
# emcc needs Debian's acorn for its optimising passes.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
DUEL_WEB_TESTS=ON DUEL_WERROR=ON scripts/web.sh --no-serve

# Every part runs, whatever the one before gave; each is reported, and the summary at the end lists them.
results=()
failed=0
part() {  # description, command...
  local what="$1"
  shift
  echo "== $what"
  if "$@"; then
    results+=("ok    $what")
  else
    results+=("FAIL  $what")
    failed=1
  fi
}

rm -f build/web-build/ctest-report.xml
part "unit tests under Node" ctest --test-dir build/web-build -j"$(nproc)" --output-on-failure --timeout 300 \
  --output-junit "$PWD/build/web-build/ctest-report.xml"
# The tests ctest skipped, with their reasons, go to the summary.
if [ -f build/web-build/ctest-report.xml ]; then
  while IFS= read -r line; do results+=("${line#  }"); done < <(
    scripts/ctest-skips.sh "under Node" build/web-build/ctest-report.xml)
fi

echo "== the suites in tests/web: the page side under Node, both games in headless Chromium"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error) ||
  missing "npm could not install puppeteer-core (is the npm registry reachable?)"
export DUEL_WEB_SITE="$PWD/build/web"
# nginx and its Brotli module for the serving tests, unpacked into the build tree, never installed: Debian's
# package would set up a service of its own and start it on port 80.
scripts/unpack-packages.sh build/nginx-root nginx libnginx-mod-http-brotli-static ||
  missing "nginx could not be unpacked for the serving tests (apt-get download nginx libnginx-mod-http-brotli-static)"
export DUEL_NGINX_ROOT="$PWD/build/nginx-root"
export DUEL_CHROMIUM="$(command -v chromium)"
# The game server the two-page games of tests/web/netplay.test.mjs play through, and the desktop duelpad
# that plays a page in tests/web/desktop_browser.test.mjs, built natively (their suites fail saying so
# when they could not be built).
part "duelserver and the desktop duelpad, built natively for the browser games over the network" bash -c \
  'cmake -S . -B build/server-build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUEL_TESTS=OFF >/dev/null &&
   cmake --build build/server-build -j"$(nproc)" --target duelserver duelpad'
export DUEL_SERVER="$PWD/build/server-build/duelserver/duelserver"
# The desktop duelpad tests/web/desktop_browser.test.mjs plays against a page, on a private X display.
export DUEL_DESKTOP_DUELPAD="$PWD/build/server-build/duelpad/duelpad"
# One file at a time: the countdown's timing is read from the page, and a second browser would compete
# for the processors.
for suite in tests/web/*.test.mjs; do
  part "suite $suite" node --test --test-reporter=spec "$suite"
done

echo
echo "== browser games: summary"
printf '  %s\n' "${results[@]}"
exit "$failed"
