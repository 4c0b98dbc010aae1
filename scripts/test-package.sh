#!/usr/bin/env bash
# Builds the Debian package and checks it the way a player's machine sees it:
#   1. a Release build configured for /usr in build/package, and `cpack -G DEB`;
#   2. the package: lintian (no errors), owners and modes, stripped programs, desktop-file-validate,
#      appstreamcli validate --strict on the AppStream metainfo (no errors, warnings or hints);
#   3. seen as installed, without installing it: its files, extracted into a temporary folder, are laid over
#      /usr in a private mount namespace (below); its dependencies resolve (apt-get --simulate); the files
#      the desktop entries name are there, the icon is the programs' own icon in every size, the manual
#      pages format without warnings;
#   4. duelpick started the way the desktop entry starts it (in Path, running Exec) on a private Xvfb: its
#      window shows the board picture read from key.bmp, and Escape ends it with exit code 0;
#   5. outside the namespace, the system is as before: no file of the package added or removed, the
#      duelpad package's state unchanged; the temporary folder is gone.
# Installs the packages it needs (only what is missing, through sudo when not root) and changes nothing
# else on the machine. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
repo="$(pwd)"

packages=(
  # the build
  cmake g++ make pkg-config dpkg-dev libsdl2-dev libwayland-dev libfreetype-dev libfontconfig-dev fontconfig
  # the package checks
  lintian desktop-file-utils appstream man-db binutils systemd
  # the program on a virtual display: the server, finding the window and typing, screenshots and pixels
  xvfb xdotool x11-utils imagemagick
)
scripts/install-packages.sh "${packages[@]}"

# --- A private mount namespace ----------------------------------------------------------------------------
# The rest of the script runs in a mount namespace of its own (as root, or as root of a user namespace of
# its own when run by a user), where step 3 lays the package over /usr. The namespace, and the mount with
# it, ends with the script: the running system never sees the package. Here, outside, the script waits for
# it and then checks that the package's paths are as they were.
if [ -z "${DUEL_PACKAGE_NAMESPACE:-}" ]; then
  traces() {  # the package's paths as the system has them, and the state of an installed duelpad
    ls -ld --time-style=+%s /usr/games/duelpad /usr/games/duelpick /usr/share/games/duelpad \
      /usr/share/applications/duelpad.desktop /usr/share/applications/duelpick.desktop \
      /usr/share/man/man6/duelpad.6.gz /usr/share/man/man6/duelpick.6.gz /usr/share/icons/hicolor/*/apps/duelpad.png \
      /usr/share/doc/duelpad 2>/dev/null || true
    dpkg-query -W -f='${Status} ${Version}\n' duelpad 2>/dev/null || true
  }
  own_root=()
  if [ "$(id -u)" -ne 0 ]; then own_root=(--map-root-user); fi
  if ! unshare --mount --propagation private "${own_root[@]}" true 2>/dev/null; then
    echo "FAIL  cannot make a private mount namespace (unshare --mount${own_root:+ --map-root-user}): the package cannot be checked without installing it" >&2
    exit 1
  fi
  before="$(traces)"
  status=0
  DUEL_PACKAGE_NAMESPACE=1 unshare --mount --propagation private "${own_root[@]}" -- "$repo/scripts/$(basename "$0")" "$@" ||
    status=$?
  if [ "$(traces)" = "$before" ]; then
    echo "PASS  outside the namespace the system is as before (the package's paths, duelpad's package state)"
  else
    echo "FAIL  the system changed: before"$'\n'"$before"$'\n'"after"$'\n'"$(traces)" >&2
    status=1
  fi
  exit "$status"
fi

build="$repo/build/package"
work="$(mktemp -d "${TMPDIR:-/tmp}/duel-package.XXXXXX")"
results=()
failed=0

pass() { results+=("PASS  $1"); echo "PASS  $1"; }
fail() {
  results+=("FAIL  $1")
  failed=$((failed + 1))
  echo "FAIL  $1" >&2
}
check() {  # check DESCRIPTION COMMAND...: passes when the command succeeds
  local what="$1"
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

summary() {
  echo
  echo "== summary"
  printf '%s\n' "${results[@]}"
  echo "$(( ${#results[@]} - failed )) passed, $failed failed"
}

xvfb_pid=""
game_pid=""
overlaid=0
cleanup() {
  local status=$?
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill -KILL "$game_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  # Lazily: this shell may still map a file it opened through the overlay (the locale, for one); the
  # namespace ends with it anyway.
  if [ "$overlaid" -eq 1 ]; then umount --lazy /usr || status=1; fi
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT

# Ends the run here: the later steps need what this one failed to make.
stop() {
  fail "$1"
  summary
  exit 1
}

# --- 1. build and package ---------------------------------------------------------------------------------
echo "== build (Release, prefix /usr) in build/package"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DDUEL_TESTS=OFF >"$work/build.log" 2>&1 \
  || { cat "$work/build.log" >&2; stop "configure"; }
cmake --build "$build" -j"$(nproc)" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; stop "build"; }
pass "configure and build"

echo "== cpack -G DEB"
rm -f "$build"/duelpad_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; stop "cpack -G DEB"; }
debs=("$build"/duelpad_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || stop "cpack made one duelpad_*.deb (found: ${debs[*]})"
deb="${debs[0]}"
pass "cpack made $(basename "$deb")"

# --- 2. the package file ----------------------------------------------------------------------------------
echo "== lintian"
lintian_status=0
lintian --fail-on error --display-info "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
if [ "$lintian_status" -eq 0 ] && ! grep -q '^E:' "$work/lintian.log"; then
  pass "lintian: no errors ($(grep -c '^W:' "$work/lintian.log" || true) warnings, $(grep -c '^I:' "$work/lintian.log" || true) notes)"
else
  fail "lintian: errors (exit status $lintian_status)"
fi

# Every entry root:root; directories and programs rwxr-xr-x, every other file rw-r--r--.
bad_modes="$(dpkg-deb -c "$deb" | awk '
  { mode = $1; owner = $2; path = $6 }
  owner != "root/root" { print; next }
  mode ~ /^d/ { if (mode != "drwxr-xr-x") print; next }
  path ~ /^\.\/usr\/(games|bin)\// { if (mode != "-rwxr-xr-x") print; next }
  mode != "-rw-r--r--" { print }')"
if [ -z "$bad_modes" ]; then pass "owners root:root, modes 0755/0644"; else fail "owners or modes:"$'\n'"$bad_modes"; fi

mkdir -p "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
for program in games/duelpad games/duelpick bin/duelserver; do
  if [ -f "$work/deb/usr/$program" ] && ! readelf -S "$work/deb/usr/$program" | grep -q '\.symtab'; then
    pass "/usr/$program is stripped"
  else
    fail "/usr/$program is missing or not stripped"
  fi
done
# The server is installed, never turned on: no maintainer script (nothing runs when the package is
# installed, so no `systemctl enable` or start), and no link into a target's wants.
scripts="$(dpkg-deb -I "$deb" | awk '$NF ~ /^(preinst|postinst|prerm|postrm)$/ { print $NF }')"
check "the package has no maintainer scripts: installing it enables and starts nothing${scripts:+ (has: $scripts)}" test -z "$scripts"
wants="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -e '\.wants/' -e '^\./etc/' || true)"
check "the package links no unit into a target and puts nothing in /etc${wants:+ (has: $wants)}" test -z "$wants"
for entry in duelpad duelpick; do
  check "desktop-file-validate $entry.desktop" desktop-file-validate "$work/deb/usr/share/applications/$entry.desktop"
done
# The software centres' metainfo: no errors, warnings or hints (--strict fails on any but pedantic ones), and the
# desktop entry each one launches is in the package.
for program in duelpad duelpick; do
  metainfo="$work/deb/usr/share/metainfo/org.example.$program.metainfo.xml"
  check "appstreamcli validate --no-net --strict org.example.$program.metainfo.xml" appstreamcli validate --no-net --strict "$metainfo"
  if grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "$metainfo" 2>/dev/null &&
    [ -f "$work/deb/usr/share/applications/$program.desktop" ]; then
    pass "org.example.$program.metainfo.xml launches $program.desktop, which the package holds"
  else
    fail "org.example.$program.metainfo.xml: no launchable $program.desktop in the package"
  fi
done

# --- 3. seen as installed ---------------------------------------------------------------------------------
echo "== apt-get --simulate install $deb"
# Without locking: a simulation changes nothing, and it need not wait for another apt-get.
if apt-get -o Debug::NoLocking=true install --simulate -qq "$deb" >"$work/apt.log" 2>&1; then
  pass "apt-get --simulate install: the dependencies resolve"
else
  cat "$work/apt.log" >&2
  fail "apt-get --simulate install: the dependencies do not resolve"
fi

outside_usr="$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v -e '^\./$' -e '^\./usr/' -e '^\./usr$' || true)"
[ -z "$outside_usr" ] || stop "every file of the package is under /usr (also: $outside_usr)"
# The package over the system's /usr, in this namespace only: a read-only overlay whose upper layer is the
# package's files, so that /usr holds the system's files and the package's, as after installing it.
echo "== the package laid over /usr in a private mount namespace"
mount -t overlay duelpad-package -o "lowerdir=$work/deb/usr:/usr" /usr 2>"$work/mount.log" ||
  { cat "$work/mount.log" >&2; stop "the package laid over /usr (mount -t overlay; needs overlayfs)"; }
overlaid=1
pass "the package's files laid over /usr (this namespace only)"

# A key's value in a desktop entry's [Desktop Entry] group, string escapes (\\ and \s) undone.
desktop_value() {
  local value
  value="$(sed -n '/^\[Desktop Entry\]/,/^\[/ s/^'"$2"'=//p' "$1" | head -n 1)"
  value="${value//\\\\/$'\x01'}"
  value="${value//\\s/ }"
  printf '%s' "${value//$'\x01'/\\}"
}
# The program an Exec value runs (the entries pass it no arguments): the value unquoted, or its first word.
exec_program() {
  local exec="${1//%%/%}"
  if [[ "$exec" == \"*\" ]]; then
    exec="${exec:1:${#exec}-2}"
    printf '%s' "$exec" | sed 's/\\\(.\)/\1/g'
  else
    printf '%s' "${exec%% *}"
  fi
}

apps=/usr/share/applications
declare -A exec_of
for program in duelpad duelpick; do
  entry="$apps/$program.desktop"
  if [ ! -f "$entry" ]; then
    fail "$entry is in the package"
    continue
  fi
  exec_of[$program]="$(exec_program "$(desktop_value "$entry" Exec)")"
  check "$program.desktop: Exec ${exec_of[$program]} is an executable file" \
    test -f "${exec_of[$program]}" -a -x "${exec_of[$program]}"
  icon="$(desktop_value "$entry" Icon)"
  icon_files=(/usr/share/icons/hicolor/*/apps/"$icon".png)
  check "$program.desktop: Icon $icon is in /usr/share/icons/hicolor/*/apps/" test -f "${icon_files[0]}"
done
path="$(desktop_value "$apps/duelpick.desktop" Path)"
check "duelpick.desktop: Path $path holds key.bmp" test -f "$path/key.bmp"
check "$path/key.bmp is assets/key.bmp" cmp -s "$path/key.bmp" assets/key.bmp

# The icon: the programs' own 32 x 32 icon (the 32 x 32 image of assets/icon.ico, which holds one image a
# size), and whole-number enlargements of it with every pixel a square block, alpha included.
icon="$(desktop_value "$apps/duelpick.desktop" Icon)"
icon32="$(identify -format '%p %wx%h\n' assets/icon.ico | awk '$2 == "32x32" { print $1; exit }')"
for size in 32 64 128 256; do
  png="/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  if [ ! -f "$png" ]; then
    fail "$png is in the package"
    continue
  fi
  convert "assets/icon.ico[$icon32]" -sample "${size}x${size}" "$work/expected-icon.png"
  differing="$(compare -metric AE "$work/expected-icon.png" "$png" null: 2>&1 || true)"
  check "icon ${size}x${size} is assets/icon.ico enlarged pixel by pixel (differing pixels: $differing)" \
    test "$differing" = "0" -a "$(identify -format '%wx%h' "$png")" = "${size}x${size}"
done

for program in duelpad duelpick; do
  page="/usr/share/man/man6/$program.6.gz"
  if [ ! -f "$page" ]; then
    fail "$page is in the package"
    continue
  fi
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null || echo "man failed")"
  check "man page $program(6) formats without warnings${warnings:+: $warnings}" test -z "$warnings"
  check "man -w $program finds $page" test "$(man -w 6 "$program" 2>/dev/null)" = "$page"
done

# The game server: the program, its unit (hardened, installed and not enabled), its manual page.
unit=/usr/lib/systemd/system/duelserver.service
check "/usr/bin/duelserver --help runs" sh -c '/usr/bin/duelserver --help | grep -q "usage: duelserver"'
if [ -f "$unit" ]; then
  pass "$unit is in the package"
  missing=""
  for setting in DynamicUser=yes NoNewPrivileges=yes ProtectSystem=strict ProtectHome=yes PrivateTmp=yes \
    PrivateDevices=yes "RestrictAddressFamilies=AF_INET AF_INET6 AF_UNIX" "CapabilityBoundingSet=" \
    SystemCallFilter=@system-service MemoryDenyWriteExecute=yes LockPersonality=yes "ExecStart=/usr/bin/duelserver "; do
    grep -q "^$setting" "$unit" || missing+=" $setting"
  done
  check "duelserver.service is hardened${missing:+ (missing:$missing)}" test -z "$missing"
  if command -v systemd-analyze >/dev/null; then
    verify="$(systemd-analyze verify "$unit" 2>&1)" && pass "systemd-analyze verify duelserver.service" ||
      fail "systemd-analyze verify duelserver.service: $verify"
  else
    echo "      systemd-analyze is not on this machine: the unit's settings are checked by name only"
  fi
else
  fail "$unit is in the package"
fi
page=/usr/share/man/man8/duelserver.8.gz
if [ -f "$page" ]; then
  warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null || echo "man failed")"
  check "man page duelserver(8) formats without warnings${warnings:+: $warnings}" test -z "$warnings"
  text="$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null | col -b)"
  check "duelserver(8) names the room's link, the limits, TLS by a proxy and how to turn the service on" \
    sh -c 'printf "%s" "$1" | grep -q "#room=CODE" && printf "%s" "$1" | grep -q "^LIMITS" &&
      printf "%s" "$1" | grep -q "reverse proxy with TLS" && printf "%s" "$1" | grep -q "systemctl enable --now duelserver"' _ "$text"
else
  fail "$page is in the package"
fi

# --- 4. duelpick, started like the desktop entry starts it ------------------------------------------------
# Reads the pixel at X,Y of an image as "R,G,B".
rgb_at() {
  convert "$1" -alpha off -crop "1x1+$2+$3" +repage -depth 8 txt:- | sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}
# Polls COMMAND... until it succeeds, for at most SECONDS (a safety limit, not a measurement).
wait_until() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
# Whether the game still runs: its process exists and has not ended (an ended child stays a zombie until
# it is waited for).
game_running() {
  local stat
  stat="$(cat "/proc/$game_pid/stat" 2>/dev/null)" || return 1
  stat="${stat##*) }"
  [ "${stat%% *}" != "Z" ]
}

echo "== duelpick on a private Xvfb, started in $path as $apps/duelpick.desktop says"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
wait_until 30 test -s "$work/display" || { cat "$work/xvfb.log" >&2; stop "Xvfb started"; }
export DISPLAY=":$(head -n 1 "$work/display")"

(cd "$path" && exec "${exec_of[duelpick]}") >"$work/duelpick.log" 2>&1 &
game_pid=$!

window=""
find_window() {
  game_running || return 0  # it ended: nothing more to wait for
  window="$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1)"
  [ -n "$window" ]
}
wait_until 30 find_window || true
if [ -z "$window" ]; then
  import -window root "$build/test-package-screen.png" 2>/dev/null || true
  cat "$work/duelpick.log" >&2
  stop "duelpick's window appears (screen saved as build/package/test-package-screen.png; an error box about key.bmp?)"
fi
pass "duelpick's window appears"

shot="$work/window.png"
# The board is painted once the window shows: wait for the red start bar (a safety limit only).
bar_is_red() {
  import -window "$window" "$shot" 2>/dev/null && [ "$(rgb_at "$shot" 300 372)" = "255,0,0" ]
}
wait_until 20 bar_is_red || true
cp "$shot" "$build/test-package-window.png" 2>/dev/null || true
check "the window's client area is 601x437" test "$(identify -format '%wx%h' "$shot")" = "601x437"
bar_ok=1
for point in "180 372" "300 372" "450 372" "174 390" "452 390" "180 407" "450 407"; do
  read -r x y <<<"$point"
  [ "$(rgb_at "$shot" "$x" "$y")" = "255,0,0" ] || { bar_ok=0; echo "  start bar at ($x,$y): $(rgb_at "$shot" "$x" "$y")" >&2; }
done
check "the start bar is red (key.bmp was loaded)" test "$bar_ok" -eq 1
picture_ok=1
for point in "300 150" "120 300" "500 250" "40 400" "580 420"; do
  read -r x y <<<"$point"
  seen="$(rgb_at "$shot" "$x" "$y")"
  want="$(rgb_at "$path/key.bmp" "$x" "$y")"
  [ "$seen" = "$want" ] || { picture_ok=0; echo "  picture at ($x,$y): $seen on screen, $want in key.bmp" >&2; }
done
check "the window shows the picture of $path/key.bmp" test "$picture_ok" -eq 1

xdotool windowfocus "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 300 300
xdotool key Escape
game_ended() { ! game_running; }
if wait_until 20 game_ended; then
  code=0
  wait "$game_pid" || code=$?
  game_pid=""
  check "Escape ends duelpick with exit code 0 (it gave $code)" test "$code" -eq 0
else
  fail "Escape ends duelpick (it still runs)"
fi

summary
[ "$failed" -eq 0 ]
