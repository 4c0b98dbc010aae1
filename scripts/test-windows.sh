#!/usr/bin/env bash
# Builds both programs for 32-bit and 64-bit Windows and tests them under Wine:
#   1. installs what is missing (scripts/install-packages.sh, through sudo when not root); 32-bit Wine, and
#      with it the i386 architecture, only where the 32-bit tests are wanted and can run (below);
#   2. cross-builds each architecture with warnings as errors (build/windows/win32, build/windows/win64),
#      checks that the programs are GUI programs that need no DLL beyond Windows' own, and packs the zips
#      (build/windows/packages);
#   3. in a private virtual display with a window manager and a fresh Wine prefix (build/windows/prefix),
#      runs the unit tests built for Windows and the end-to-end checks of the programs from the
#      unpacked zips (tests/wine/e2e_under_wine.sh).
# Prints a summary and ends non-zero when anything failed.
#
# A machine whose kernel cannot run 32-bit Linux programs cannot run Wine's 32-bit loader, so there the
# 32-bit programs are built and checked but not run, and the i386 architecture is not added; the summary
# says so in one SKIP line, and with DUEL_WINE32=require in the environment counts it as a failure.
# DUEL_WINE32=skip leaves the 32-bit tests (and the i386 architecture) out anywhere. Without a working
# 64-bit Wine the run fails.
set -uo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
out="$root/build/windows"
logs="$out/logs"
jobs="$(nproc)"
started=$SECONDS
mkdir -p "$logs"

# --- Results -------------------------------------------------------------------------------------------
results=()
failed=0
note() {  # status, step, seconds taken
  results+=("$(printf '%-5s %-58s %4ss' "$1" "$2" "$3")")
  [ "$1" = FAIL ] && failed=1
  echo "== $1: $2 (${3} s)"
}
# Runs a step, its output in logs/<name>.log; on failure shows the log's end.
step() {  # name, description, command...
  local name="$1" what="$2" begin=$SECONDS
  shift 2
  echo "-- $what"
  if "$@" >"$logs/$name.log" 2>&1; then
    note ok "$what" $((SECONDS - begin))
    return 0
  fi
  tail -n 40 "$logs/$name.log" | sed 's/^/   | /'
  note FAIL "$what (log: build/windows/logs/$name.log)" $((SECONDS - begin))
  return 1
}

# --- 1. Packages ---------------------------------------------------------------------------------------
# The 32-bit tests need 32-bit Wine, which Debian ships for its i386 architecture: installing it adds that
# architecture to dpkg, a lasting change to the package system. It is made only where the tests are
# wanted and can run: DUEL_WINE32=require wants them (and fails when they cannot run), DUEL_WINE32=skip
# does not, and by default they are wanted when the kernel runs 32-bit programs, which a 96-byte 32-bit
# program (it exits with 42 through the 32-bit system call) tells.
kernel_runs_32bit() {
  local probe="$out/elf32-probe" status=0
  printf '\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08'\
'\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00'\
'\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00'\
'\x05\x00\x00\x00\x00\x10\x00\x00\xbb\x2a\x00\x00\x00\xb8\x01\x00\x00\x00\xcd\x80' >"$probe" &&
    chmod +x "$probe" || return 1
  "$probe" 2>/dev/null || status=$?
  rm -f "$probe"
  [ "$status" = 42 ]
}
kernel32=0
kernel_runs_32bit && kernel32=1
case "${DUEL_WINE32:-}" in
  require) want32=1 ;;
  skip) want32=0 ;;
  "") want32=$kernel32 ;;
  *) echo "DUEL_WINE32 is require, skip or unset, not \"$DUEL_WINE32\"" >&2; exit 2 ;;
esac

packages=(
  cmake make g++-mingw-w64-i686 g++-mingw-w64-x86-64 googletest
  wine wine64 fonts-wine
  xvfb openbox xdotool x11-utils imagemagick locales
)
install_args=()
if [ "$want32" = 1 ] && [ "$kernel32" = 1 ]; then install_args=(--architecture i386 wine32:i386); fi
# Without --no-install-recommends (the helper's way) Wine pulls in about 2 GB more (multimedia and 3-D
# libraries).
step packages "packages" "$root/scripts/install-packages.sh" "${install_args[@]}" "${packages[@]}" || exit 1

# The loaders: Debian's `wine` starts the 32-bit loader, which needs a kernel that runs 32-bit programs;
# the 64-bit loader runs 64-bit programs by itself.
wine64_loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
wine32_runs=0
if [ "$kernel32" = 1 ] && [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
  wine32_runs=1
fi
if [ "$wine32_runs" = 1 ]; then boot_loader=wine; else boot_loader="$wine64_loader"; fi
wine_runs() {
  "$wine64_loader" --version || { echo "no Wine: $wine64_loader does not run (Debian: wine wine64)"; return 1; }
}
step wine "Wine's 64-bit loader runs" wine_runs || exit 1

# --- 2. Builds, program checks, zips -------------------------------------------------------------------
# The build type of the Linux build (-O2 -g); the zips hold the programs stripped. (At -O3, Release, GCC 12
# warns wrongly about overlapping copies inside libstdc++'s string concatenation, GCC bug 105329.)
# The Windows message link is tested under Wine against the Linux build's game server on 127.0.0.1
# (tests/wine/winhttp_link_test.sh), built natively here as the browser tests build it.
server="$root/build/server-build/duelserver/duelserver"
build_server() {
  cmake -S "$root" -B "$root/build/server-build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUEL_TESTS=OFF &&
    cmake --build "$root/build/server-build" -j"$jobs" --target duelserver
}
step server "duelserver, built natively for the Windows link's test" build_server
build() {  # arch, toolchain triple
  cmake -S "$root" -B "$out/$1" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-$2.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUEL_WERROR=ON -DDUEL_LINUX_DUELSERVER="$server" &&
    cmake --build "$out/$1" -j"$jobs"
}

# Both programs: PE GUI programs of the right machine that import nothing beyond Windows' own DLLs (BCRYPT.DLL,
# the secure generator and SHA-256 of play across two screens, is part of Windows since Vista).
check_programs() {  # arch, triple
  local format=pei-i386 exe dlls ok=0
  [ "$1" = win64 ] && format=pei-x86-64
  for exe in "$out/$1/duelpad/duelpad.exe" "$out/$1/duelpick/duelpick.exe"; do
    local headers
    headers=$("$2-objdump" -f -p "$exe") || return 1
    grep -q "file format $format" <<<"$headers" || { echo "$exe: not $format"; ok=1; }
    grep -q "Subsystem.*Windows GUI" <<<"$headers" || { echo "$exe: not a GUI program"; ok=1; }
    dlls=$(awk '/DLL Name:/ {print toupper($3)}' <<<"$headers" | sort | tr '\n' ' ')
    echo "$(basename "$exe"): $dlls"
    for dll in $dlls; do
      case "$dll" in
        KERNEL32.DLL | USER32.DLL | GDI32.DLL | MSVCRT.DLL | ADVAPI32.DLL | SHELL32.DLL | BCRYPT.DLL) ;;
        *) echo "$exe imports $dll, which Windows does not bring"; ok=1 ;;
      esac
    done
  done
  return $ok
}

# The zip, and what it holds.
pack() {  # arch
  rm -f "$out/packages/duelpad-"*"-$1.zip"
  (cd "$out/$1" && cpack -G ZIP -B "$out/packages") || return 1
  local zip
  zip=$(ls "$out/packages/duelpad-"*"-$1.zip") || return 1
  local listing expected
  listing=$(cmake -E tar tf "$zip" | sed 's|^[^/]*/||' | grep -v '^$' | sort | tr '\n' ' ')
  expected="LICENSE.txt README.txt duelpad.exe duelpick.exe key.bmp "
  echo "$(basename "$zip"): $listing"
  [ "$listing" = "$expected" ] || { echo "expected: $expected"; return 1; }
  rm -rf "$out/unpacked/$1" && mkdir -p "$out/unpacked/$1" &&
    (cd "$out/unpacked/$1" && cmake -E tar xf "$zip")
}

declare -A triple=([win32]=i686-w64-mingw32 [win64]=x86_64-w64-mingw32)
declare -A built=()
for arch in win32 win64; do
  if step "build-$arch" "$arch: build (warnings as errors)" build "$arch" "${triple[$arch]}"; then
    built[$arch]=1
    step "programs-$arch" "$arch: GUI programs importing only Windows' own DLLs" check_programs "$arch" "${triple[$arch]}"
    step "package-$arch" "$arch: zip with duelpad.exe, duelpick.exe, key.bmp, README.txt, LICENSE.txt" pack "$arch" ||
      unset "built[$arch]"
  fi
done

# --- 3. Under Wine, on a private display ---------------------------------------------------------------
xvfb_pid=""
openbox_pid=""
export WINEPREFIX="$out/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
finish() {
  if [ -d "$WINEPREFIX" ]; then
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
  fi
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap finish EXIT

start_display() {
  # Xvfb picks a free display number itself; -noreset keeps its keyboard state (Num Lock off) for the
  # whole run.
  local number_file="$out/display-number"
  rm -f "$number_file"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -noreset -nolisten tcp 3>"$number_file" 2>"$logs/xvfb.log" &
  xvfb_pid=$!
  local n=0
  while [ ! -s "$number_file" ] && [ $n -lt 100 ]; do sleep 0.1; n=$((n + 1)); done
  [ -s "$number_file" ] || return 1
  export DISPLAY=":$(head -1 "$number_file")"
  echo "display $DISPLAY"
  # A window manager, as on a desktop: it focuses new windows and draws the frames.
  openbox --sm-disable >"$logs/openbox.log" 2>&1 &
  openbox_pid=$!
  n=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep "window id" >/dev/null; do
    sleep 0.1
    n=$((n + 1))
    [ $n -lt 100 ] || return 1
  done
  return 0
}

make_prefix() {
  rm -rf "$WINEPREFIX"
  "$boot_loader" wineboot -i && wineserver -w || return 1
  # Debian's Wine does not find its own fonts: without Tahoma in the prefix GDI substitutes another face.
  cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf "$WINEPREFIX/drive_c/windows/Fonts/" || return 1
  # The classic button face of Windows (a new Wine prefix has 245,245,245), for the error box.
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Colors]\r\n"ButtonFace"="240 240 240"\r\n' >"$out/colors.reg"
  local reg_file="Z:${out//\//\\}\\colors.reg"
  "$boot_loader" regedit /S "$reg_file" && wineserver -w || return 1
  # Kept running for the tests, with Wine's background services started once, here: each test program
  # then starts in milliseconds.
  wineserver -p && "$boot_loader" cmd /c exit >/dev/null 2>&1 </dev/null
}

unit_tests() {  # arch
  rm -f "$out/$1/ctest-report.xml"
  ctest --test-dir "$out/$1" -j"$jobs" --timeout 600 --output-on-failure --output-junit "$out/$1/ctest-report.xml"
}

e2e() {  # arch, loader
  "$root/tests/wine/e2e_under_wine.sh" "$2" "$(ls -d "$out/unpacked/$1"/*/)" "$out/e2e-$1"
}

if [ ${#built[@]} -gt 0 ]; then
  if step display "virtual display (Xvfb) with openbox" start_display &&
    step prefix "fresh Wine prefix with Tahoma" make_prefix; then
    for arch in win32 win64; do
      [ -n "${built[$arch]:-}" ] || continue
      if [ "$arch" = win32 ] && { [ "$want32" = 0 ] || [ "$wine32_runs" = 0 ]; }; then
        if [ "$want32" = 0 ] && [ "${DUEL_WINE32:-}" = skip ]; then
          note SKIP "win32: tests not run: DUEL_WINE32=skip" 0
        elif [ "$kernel32" = 0 ]; then
          note "$([ "$want32" = 1 ] && echo FAIL || echo SKIP)" \
            "win32: tests not run: this kernel runs no 32-bit programs (no 32-bit Wine); run this script on one that does, with DUEL_WINE32=require" 0
        else
          note FAIL "win32: tests not run: 32-bit Wine (/usr/lib/wine/wine, Debian: wine32:i386) does not run" 0
        fi
        continue
      fi
      loader=wine
      [ "$arch" = win64 ] && loader="$wine64_loader"
      step "unit-$arch" "$arch: unit tests under Wine" unit_tests "$arch" &&
        grep -E "tests passed|tests failed" "$logs/unit-$arch.log" | sed 's/^/   /'
      # The tests ctest skipped, with their reasons, go to the summary.
      if [ -f "$out/$arch/ctest-report.xml" ]; then
        while IFS= read -r line; do results+=("${line#  }"); done < <(
          "$root/scripts/ctest-skips.sh" "$arch under Wine" "$out/$arch/ctest-report.xml")
      fi
      step "e2e-$arch" "$arch: end-to-end, the programs from the zip" e2e "$arch" "$loader"
      grep -E "^  (ok|FAIL)|\.exe" "$logs/e2e-$arch.log" | grep -v "^  ok" | sed 's/^/   /'
    done
  fi
fi

# --- Summary -------------------------------------------------------------------------------------------
echo
echo "Windows builds under Wine: summary ($((SECONDS - started)) s)"
printf '  %s\n' "${results[@]}"
ls "$out/packages/"*.zip 2>/dev/null | sed 's|^|  zip: |'
exit $failed
