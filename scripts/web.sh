#!/usr/bin/env bash
# Builds both games for the browser and serves them: `scripts/web.sh` puts the site together in build/web/
# and serves it on 127.0.0.1 (port PORT, default 8000) until interrupted; `scripts/web.sh --no-serve`
# builds and exits. The server is scripts/serve.py: it sends the compressed twins the build leaves beside
# the files (see the README for the same with nginx). Any static web server can serve build/web/ as it
# is. Environment: PORT, and for the
# other web scripts DUEL_WEB_TESTS=ON (the unit tests too), DUEL_WERROR=ON (warnings as errors) and
# DUEL_BENCH=ON (the minimal page the games are measured against).
set -euo pipefail
cd "$(dirname "$0")/.."

serve=1
case "${1:-}" in
  "") ;;
  --no-serve) serve=0 ;;
  *) echo "usage: $0 [--no-serve]" >&2; exit 2 ;;
esac

scripts/setup.sh web
# emcc needs Debian's acorn for its optimising passes.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
site="$PWD/build/web"
cmake -S . -B build/web-build -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
  -DCMAKE_BUILD_TYPE=Release -DDUEL_WEB_SITE_DIR="$site" -DDUEL_TESTS="${DUEL_WEB_TESTS:-OFF}" \
  -DDUEL_WERROR="${DUEL_WERROR:-OFF}" -DDUEL_BENCH="${DUEL_BENCH:-OFF}" >/dev/null
cmake --build build/web-build -j"$(nproc)"
echo "The site is in build/web/"

if [ "$serve" = 1 ]; then
  port="${PORT:-8000}"
  echo "Serving both games at http://127.0.0.1:$port/ (Ctrl+C ends)"
  exec python3 scripts/serve.py --port "$port" --bind 127.0.0.1 "$site"
fi
