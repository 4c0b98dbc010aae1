#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages needed to build, run and test both games: `scripts/setup.sh` for the
# native programs, `scripts/setup.sh web` to build the browser games, `scripts/setup.sh web-test` to test
# them as well. Only missing packages are installed (scripts/install-packages.sh, through sudo when not root).
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  # the layer: a window through SDL2 (on Wayland shown through Wayland's client library), text through
  # FreeType and fontconfig (its fc-match program finds the face), Tahoma from Wine's fonts
  libsdl2-dev libwayland-dev libfreetype-dev libfontconfig-dev fontconfig fonts-wine
  # play across two screens: SHA-256 and the secure generator of Linux builds (OpenSSL's libcrypto), the
  # WebSocket client and server (Boost.Beast and Asio, header-only)
  libssl-dev libboost1.81-dev
  # tests, the decoder's fuzzing (clang) and the benchmarks; the faces the text tests draw with, each named
  # by its file
  libgtest-dev libgmock-dev libbenchmark-dev clang fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  # end-to-end tests: a virtual display, a window manager, X input and screenshots, the desktop's scale (xrdb),
  # the locales the games are started under (made with localedef by the tests themselves)
  xvfb openbox xdotool x11-utils x11-xkb-utils x11-xserver-utils libx11-dev libxtst-dev locales
  # the same on Wayland: a compositor with a headless output, screenshots, its window tree read with jq,
  # the keymaps of the virtual keyboard
  sway grim jq libxkbcommon-dev
  # the server (duelserver): Boost's Beast and Asio, header-only
  libboost1.81-dev
  # package checks
  desktop-file-utils lintian appstream
)

case "${1:-}" in
  "") ;;
  web|web-test)
    # The browser games: emscripten (with binaryen and LLVM), the face, the compressed twins of the site's
    # files (gzip, brotli), a server for the site (scripts/serve.py).
    packages=(cmake make emscripten binaryen fonts-wine base-files gzip brotli python3)
    if [ "$1" = web-test ]; then
      # Their tests: GoogleTest's sources for the unit tests under Node, a browser, Node and npm for
      # puppeteer-core. A Node of another origin (NodeSource) carries npm itself and is kept.
      # (nginx, which the serving tests run with the README's setup, is unpacked into the build tree by
      # scripts/test-web.sh rather than installed: its package would set up and start a service.)
      packages+=(googletest chromium)
      # The server and the desktop duelpad the browser games play over the network, built natively; the
      # desktop program's private display, its keys (XTest) and its window's pixels (xwd).
      packages+=(g++ pkg-config libssl-dev libboost1.81-dev libsdl2-dev libwayland-dev libfreetype-dev
        libfontconfig-dev fontconfig xvfb xdotool x11-apps)
      command -v node >/dev/null || packages+=(nodejs)
      command -v npm >/dev/null || packages+=(npm)
    fi
    ;;
  *) echo "usage: $0 [web|web-test]" >&2; exit 2 ;;
esac

exec "$(dirname "$0")/install-packages.sh" "${packages[@]}"
