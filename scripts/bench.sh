#!/usr/bin/env bash
# Measures both programs against a minimal SDL2 program and writes docs/performance.md.
#
#   scripts/bench.sh            # about 8 minutes on a 2-core machine
#   RUNS=30 scripts/bench.sh    # more runs per figure (default 20)
#   PRIORITY=normal scripts/bench.sh   # without the real-time priority (see below)
#
# Every program runs in the locale C.UTF-8, as under a desktop's UTF-8 locale (Xlib's input method then
# reads the large compose table, where an SDL2 program opens one).
#
# Builds Release in build/bench (and build/bench-timerlog with the tick log), starts a private Xvfb without
# a window manager, and runs, interleaving the programs so that the machine's noise falls on all alike:
#   - start to first painted frame, and peak memory (bench/xwatch start), beside the minimal SDL2 program and
#     the minimal Xlib program (bench/minimal_xlib, the floor)
#   - Return to the frame that shows it (bench/xwatch key)
#   - CPU time and wake-ups over 10 s idle (bench/xwatch idle) and over a countdown (bench/xwatch countdown)
#   - the timer's schedule, seen from outside and logged inside (DUEL_TIMER_LOG build)
#   - in-process repaint, text and decoding timings (bench/paint_bench, Google Benchmark)
#   - on Wayland without any X server (sway's headless backend, as the user tests/wayland/run_in_sway.sh
#     runs it as): start to first frame and peak memory (bench/wlwatch.py)
# ctest never runs any of this.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
runs="${RUNS:-20}"
idle_runs="${IDLE_RUNS:-3}"
countdown_runs="${COUNTDOWN_RUNS:-6}"

# --- packages -------------------------------------------------------------------------------------
packages=(cmake g++ make pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev fontconfig fonts-wine libbenchmark-dev
          libx11-dev libxdamage-dev libxtst-dev xvfb python3 libwayland-dev sway)
scripts/install-packages.sh "${packages[@]}"

# --- builds ---------------------------------------------------------------------------------------
jobs="$(nproc)"
echo "== building (Release)"
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DDUEL_TESTS=OFF -DDUEL_BENCH=ON -DDUEL_TIMER_LOG=OFF >/dev/null
cmake --build build/bench -j"$jobs" --target duelpad duelpick minimal_sdl minimal_xlib xwatch paint_bench >/dev/null
cmake -S . -B build/bench-timerlog -DCMAKE_BUILD_TYPE=Release -DDUEL_TESTS=OFF -DDUEL_BENCH=OFF -DDUEL_TIMER_LOG=ON >/dev/null
cmake --build build/bench-timerlog -j"$jobs" --target duelpad >/dev/null

b="$root/build/bench"
xwatch="$b/bench/xwatch"
minimal="$b/bench/minimal_sdl"
floor="$b/bench/minimal_xlib"
duelpad="$b/duelpad/duelpad"
duelpick="$b/duelpick/duelpick"
timerlog="$root/build/bench-timerlog/duelpad/duelpad"
pickdir="$b/duelpick"  # the build copies key.bmp beside the program
out="$b/results"
rm -rf "$out"
mkdir -p "$out"

# --- a private X server ---------------------------------------------------------------------------
# The machine is shared: other work would take the processors from the programs at random moments. The X
# server, the observer, the programs and the in-process benchmark run at a real-time priority where that may be had (as root), so
# that they are measured as on a machine of their own; PRIORITY=normal measures them among the rest.
rt=()
if [ "${PRIORITY:-realtime}" = realtime ] && chrt -f 10 true 2>/dev/null; then rt=(chrt -f 10); fi
echo "${rt[*]:-normal}" >"$out/priority"

displayfd="$out/display"
"${rt[@]}" Xvfb -displayfd 4 -screen 0 1280x1024x24 -noreset -nolisten tcp 4>"$displayfd" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$displayfd" ] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$displayfd")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER LC_ALL LC_CTYPE LC_MESSAGES XCOMPOSEFILE XMODIFIERS
export LANG=C.UTF-8
echo "== Xvfb on $DISPLAY; $runs runs per figure"
{ date -u '+%Y-%m-%d %H:%M UTC'; cut -d' ' -f1-3 /proc/loadavg; } >"$out/started"

record() {  # record NAME xwatch-arguments...
  local name="$1"
  shift
  local line
  line="$("${rt[@]}" "$xwatch" "$@" || true)"
  echo "program=$name $line" >>"$out/xwatch.txt"
}

echo "== start to first frame, peak memory"
for i in $(seq "$runs"); do
  # The order turns each round, so that no program always runs first after a pause.
  case $((i % 4)) in
    0) order="minimal duelpad duelpick floor" ;;
    1) order="duelpad duelpick floor minimal" ;;
    2) order="duelpick floor minimal duelpad" ;;
    3) order="floor minimal duelpad duelpick" ;;
  esac
  for p in $order; do
    case $p in
      minimal) record minimal start --settle 300 -- "$minimal" ;;
      duelpad) record duelpad start --settle 300 --expect 0000ff -- "$duelpad" ;;
      duelpick) record duelpick start --settle 300 --cwd "$pickdir" -- "$duelpick" ;;
      floor) record floor start --settle 300 --expect f0f0f0 -- "$floor" ;;
    esac
  done
done

echo "== Return to the frame that shows it"
for i in $(seq "$runs"); do
  if [ $((i % 2)) -eq 0 ]; then
    record minimal key --settle 400 -- "$minimal"
    record duelpad key --settle 400 -- "$duelpad"
  else
    record duelpad key --settle 400 -- "$duelpad"
    record minimal key --settle 400 -- "$minimal"
  fi
  record floor key --settle 400 -- "$floor"
done

echo "== 10 s idle"
for i in $(seq "$idle_runs"); do
  record minimal idle --settle 1000 --seconds 10 -- "$minimal"
  record duelpad idle --settle 1000 --seconds 10 -- "$duelpad"
  record duelpick idle --settle 1000 --seconds 10 --cwd "$pickdir" -- "$duelpick"
done

echo "== a whole countdown (Return, then 7 s)"
for i in $(seq "$countdown_runs"); do
  record duelpad countdown --settle 1000 -- "$duelpad"
  record duelpad-timerlog countdown --settle 1000 --stderr "$out/ticks-$i.txt" -- "$timerlog"
  if [ "$i" -le 3 ]; then record minimal countdown --settle 1000 -- "$minimal"; fi
done
cat "$out"/ticks-*.txt >"$out/ticks.txt" 2>/dev/null || true

echo "== in-process timings (Google Benchmark)"
"${rt[@]}" "$b/bench/paint_bench" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.05 --benchmark_format=json >"$out/paint_bench.json"

echo "== Wayland (sway, headless output): start to first frame, peak memory"
sh tests/wayland/run_in_sway.sh bench/wlwatch.py "$minimal" "$duelpad" "$duelpick" assets/key.bmp -- \
  "$runs" minimal=minimal_sdl duelpad=duelpad duelpick=duelpick@. >"$out/wayland.txt"

echo "== the game server under load: 10 000 rooms on one core (bench/server_load, 127.1.0.0/16 only)"
# One room less for each 2 open files the machine's hard limit lacks: the figure shows what it allowed.
rooms=10000
limit="$(ulimit -Hn)"
if [ "$limit" != unlimited ] && [ $((limit / 2 - 10)) -lt "$rooms" ]; then rooms=$((limit / 2 - 10)); fi
"$b/bench/server_load" --server "$b/duelserver/duelserver" --rooms "$rooms" --seconds 30 --json "$out/server_load.json" ||
  echo "server_load: faults or refusals (see $out/server_load.json)"

echo "== writing docs/performance.md"
python3 bench/report.py --results "$out" --runs "$runs" --output docs/performance.md
echo "done: docs/performance.md"
