#!/usr/bin/env bash
# End-to-end checks of the Windows programs under Wine, on an X display with a window manager:
#
#   tests/wine/e2e_under_wine.sh LOADER FOLDER SCRATCH
#
# LOADER   the Wine loader that runs the programs (wine, or wine64 for 64-bit programs)
# FOLDER   holds duelpad.exe, duelpick.exe and key.bmp (an unpacked zip)
# SCRATCH  a folder for screenshots, logs and an empty starting folder
#
# DISPLAY and WINEPREFIX come from the caller. The programs get real X input through XTEST (xdotool) and
# are judged by what their windows show (ImageMagick's import). Wine takes the user's interface language
# from the locale (LANG): the programs speak Russian, their own language, under a Russian locale, which the
# checks of their windows run under; one check runs them under a German one. Both locales are made here with
# localedef (Debian: locales) into SCRATCH/locales; the script fails at once when they cannot be made. Each check prints one line; the script
# ends with the number of failed checks and exit code 0 only when none failed (1 otherwise: an exit code
# holds only 0-255, so a count of 256 would read as success).
set -uo pipefail

loader="$1"
mkdir -p "$3"
folder=$(cd "$2" && pwd) || exit 1
scratch=$(cd "$3" && pwd) || exit 1

# The locales the programs run under, made privately (LOCPATH): a new machine has only C and POSIX.
export LOCPATH="$scratch/locales"
mkdir -p "$LOCPATH"
for locale in ru_RU de_DE; do
  if ! localedef -i "$locale" -f UTF-8 "$LOCPATH/$locale.UTF-8" >"$scratch/localedef.log" 2>&1; then
    echo "  FAIL  cannot make the locale $locale.UTF-8 with localedef (Debian: locales): $(tail -1 "$scratch/localedef.log")"
    exit 1
  fi
done
unset LC_ALL LC_MESSAGES LANGUAGE
export LANG=ru_RU.UTF-8

failures=0
check() {
  local what="$1"
  shift
  if "$@"; then
    echo "  ok    $what"
  else
    echo "  FAIL  $what"
    failures=$((failures + 1))
    return 1
  fi
}

# Runs "$@" every 0.1 s until it succeeds or `seconds` have passed.
within() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  while true; do
    "$@" && return 0
    [ "$SECONDS" -ge "$deadline" ] && return 1
    sleep 0.1
  done
}

# --- The program under test ----------------------------------------------------------------------------
pid=""
window=""
start_program() {  # working folder, program file
  (cd "$1" && exec "$loader" "$2") >>"$scratch/programs.log" 2>&1 &
  pid=$!
}

# The program's visible top-level window whose caption matches the pattern (an extended regular
# expression); Wine gives its X windows the program's process id.
find_window() {  # caption pattern
  window=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -1)
  [ -n "$window" ]
}

# Waits for the program to end; true when it ended with exit code 0.
ended_with_zero() {
  local seconds="$1"
  if ! within "$seconds" bash -c "! kill -0 $pid 2>/dev/null"; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    return 1
  fi
  wait "$pid"
  local code=$?
  pid=""
  [ "$code" -eq 0 ]
}

stop_program() {
  if [ -n "$pid" ]; then
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
  fi
}
# Wine's density (its registry's LogPixels, read by each program as it starts): set for the last checks,
# and removed again however the script ends, so that the tests run after it in the same prefix see 96 dpi.
log_pixels_set=0
set_log_pixels() {  # a dword value, or - to remove it
  local value="$1"
  [ "$value" != - ] && value="dword:$(printf '%08x' "$value")"
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n"LogPixels"=%s\r\n' "$value" >"$scratch/dpi.reg"
  # The server holds the registry: the value is in force for every program started after regedit ends.
  "$loader" regedit /S "Z:${scratch//\//\\}\\dpi.reg"
  log_pixels_set=$([ "$1" = - ] && echo 0 || echo 1)
}
finish() {
  stop_program
  if [ "$log_pixels_set" = 1 ]; then set_log_pixels -; fi
}
trap finish EXIT

press() {  # keys, sent to the window with the focus
  xdotool windowactivate --sync "$window" >/dev/null 2>&1
  xdotool key --delay 60 "$@"
}

click() {  # client x, y
  xdotool mousemove --window "$window" "$1" "$2" click 1
}

# --- What the window shows -----------------------------------------------------------------------------
shot_file="$scratch/shot.rgb"
shot_width=0
shot_height=0

window_size() {
  xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

window_place() {
  xwininfo -id "$window" | awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print x, y}'
}

# The window with the window manager's frame round it (_NET_FRAME_EXTENTS) lies wholly on the screen.
on_screen() {
  local x y size w h l r t b screen_w screen_h
  read -r x y < <(window_place)
  size=$(window_size)
  w=${size%x*}
  h=${size#*x}
  IFS=', ' read -r l r t b < <(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')
  read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  [ -n "$b" ] && [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] && [ $((x + w + r)) -le "$screen_w" ] &&
    [ $((y + h + b)) -le "$screen_h" ]
}

shoot() {
  local size
  size=$(window_size)
  shot_width=${size%x*}
  shot_height=${size#*x}
  import -window "$window" -depth 8 "rgb:$shot_file" 2>/dev/null
}

# "count (r,g,b)" lines of the colours in a part of the last shot.
colours() {  # x y width height
  convert -size "${shot_width}x${shot_height}" -depth 8 "rgb:$shot_file" -crop "${3}x${4}+${1}+${2}" +repage \
    -format %c histogram:info:- 2>/dev/null | awk '{sub(":", "", $1); print $1, $2}'
}

# How many pixels of a part have exactly the colour "r,g,b".
count_of() {  # x y width height r,g,b
  colours "$1" "$2" "$3" "$4" | awk -v c="($5)" '$2 == c {n += $1} END {print n + 0}'
}

# True when every pixel of the part has the colour.
all_of() {  # x y width height r,g,b
  [ "$(count_of "$@")" -eq $(($3 * $4)) ]
}

# True when at least `n` pixels of the part have the colour.
some_of() {  # n x y width height r,g,b
  local n="$1"
  shift
  [ "$(count_of "$@")" -ge "$n" ]
}

shows_all() {  # shoots, then all_of
  shoot && all_of "$@"
}

region_hash() {  # x y width height
  convert -size "${shot_width}x${shot_height}" -depth 8 "rgb:$shot_file" -crop "${3}x${4}+${1}+${2}" +repage \
    rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

different_from() {  # hash x y width height: shoots, true when the part no longer has the hash
  shoot && [ "$(region_hash "$2" "$3" "$4" "$5")" != "$1" ]
}

face="240,240,240"
blue="0,0,255"
green="0,128,0"
yellow="255,255,0"
red="255,0,0"
navy="0,0,128"
black="0,0,0"

# The outer corner is designed at (320, 288): the client area lies right of and below it by the frame of
# the caption bar and border, a few pixels to the side and a few dozen above.
client_below_and_right_of_320_288() {
  local x y
  read -r x y < <(window_place)
  [ "$x" -gt 320 ] && [ "$x" -le 332 ] && [ "$y" -gt 288 ] && [ "$y" -le 340 ]
}

# --- duelpad: the window and a whole game with real keys -----------------------------------------------
duelpad_caption="КАМЕНЬ-НОЖНИЦЫ-БУМАГА              "
echo "duelpad.exe"
start_program "$folder" duelpad.exe
if check "the window opens" within 60 find_window "^КАМЕНЬ-НОЖНИЦЫ-БУМАГА"; then
  check "caption, with its 14 trailing spaces" [ "$(xdotool getwindowname "$window")" = "$duelpad_caption" ]
  check "client area 617 x 266" [ "$(window_size)" = "617x266" ]
  check "placed by its outer corner (320, 288)" client_below_and_right_of_320_288
  check "the program's 32 x 32 icon on the window" bash -c "xprop -id $window _NET_WM_ICON | grep -F '(32 x 32)' >/dev/null"
  check "first paint: the blue square at 250..349 x 50..149" within 10 shows_all 250 50 100 100 "$blue"
  check "first paint: button face background" all_of 400 60 200 100 "$face"
  check "first paint: green score digits, left and right" \
    eval 'some_of 30 10 0 60 60 "$green" && some_of 30 540 0 60 60 "$green"'
  shoot
  left_score=$(region_hash 0 0 200 50)
  right_score=$(region_hash 417 0 200 50)

  press Return
  check "Enter opens a game: the square turns green" within 5 shows_all 250 50 100 100 "$green"
  # Left: Z (rock). Right: keypad 3 with Num Lock off, which is Page Down (paper).
  press z KP_Next
  check "then yellow" within 5 shows_all 250 50 100 100 "$yellow"
  check "then red" within 5 shows_all 250 50 100 100 "$red"
  check "then blue" within 5 shows_all 250 50 100 100 "$blue"
  check "the right score changes (paper beats rock)" within 5 different_from "$right_score" 417 0 200 50
  check "the left score stays" [ "$(region_hash 0 0 200 50)" = "$left_score" ]
  check "both choice words and the sign in navy" \
    eval 'some_of 100 30 100 200 45 "$navy" && some_of 100 370 100 200 45 "$navy" && some_of 50 265 160 90 80 "$navy"'
  russian_words=$(region_hash 30 100 540 45)
  convert -size "${shot_width}x${shot_height}" -depth 8 "rgb:$shot_file" "$scratch/duelpad-after-game.png" 2>/dev/null

  press Escape
  check "Escape ends it with exit code 0" ended_with_zero 20
fi
stop_program

# --- duelpad closed by its window's close command ------------------------------------------------------
echo "duelpad.exe closed with Alt+F4"
start_program "$folder" duelpad.exe
if check "the window opens" within 60 find_window "^КАМЕНЬ-НОЖНИЦЫ-БУМАГА"; then
  check "first paint" within 10 shows_all 250 50 100 100 "$blue"
  press alt+F4
  check "the message loop ends and the program with exit code 0" ended_with_zero 20
fi
stop_program

# --- In the user's interface language: German ----------------------------------------------------------
echo "duelpad.exe and duelpick.exe under LANG=de_DE.UTF-8"
LANG=de_DE.UTF-8 start_program "$folder" duelpad.exe
if check "duelpad: the window opens with the German caption" within 60 find_window "^SCHERE-STEIN-PAPIER"; then
  check "duelpad: caption, with the 14 trailing spaces" \
    [ "$(xdotool getwindowname "$window")" = "SCHERE-STEIN-PAPIER              " ]
  check "duelpad: first paint" within 10 shows_all 250 50 100 100 "$blue"
  press Return
  check "duelpad: Enter opens a game" within 5 shows_all 250 50 100 100 "$green"
  press z KP_Next
  check "duelpad: the reveal" within 10 shows_all 250 50 100 100 "$blue"
  check "duelpad: both choice words in navy, other words than the Russian ones" \
    eval 'some_of 100 30 100 200 45 "$navy" && some_of 100 370 100 200 45 "$navy" &&
      [ "$(region_hash 30 100 540 45)" != "${russian_words:-none}" ]'
  press Escape
  check "duelpad: Escape ends it with exit code 0" ended_with_zero 20
fi
stop_program
LANG=de_DE.UTF-8 start_program "$folder" duelpick.exe
if check "duelpick: the window opens with the German caption" within 60 find_window "^SCHERE STEIN PAPIER\$"; then
  press Escape
  check "duelpick: Escape ends it with exit code 0" ended_with_zero 20
fi
stop_program

# --- duelpick with its picture: the board and a game with real clicks ----------------------------------
echo "duelpick.exe with key.bmp"
start_program "$folder" duelpick.exe
if check "the window opens" within 60 find_window "^КАМЕНЬ НОЖНИЦЫ БУМАГА\$"; then
  check "caption" [ "$(xdotool getwindowname "$window")" = "КАМЕНЬ НОЖНИЦЫ БУМАГА" ]
  check "client area 601 x 437" [ "$(window_size)" = "601x437" ]
  check "the red start bar at 172..456 x 370..409" within 10 shows_all 174 372 10 36 "$red"
  # The first paint runs once: the marks take the font colour the window was built with (black), not the
  # green a second paint would leave from the score line.
  check "the * marks in the window text colour: one first paint" \
    eval 'some_of 5 185 372 25 36 "$black" && [ "$(count_of 185 372 25 36 "$green")" -eq 0 ]'
  check "the bar's black outline" eval 'some_of 280 172 370 285 1 "$black" && some_of 280 172 409 285 1 "$black"'
  check "the picture: rock, paper and scissors in many colours" \
    [ "$(colours 50 60 510 300 | wc -l)" -gt 50 ]
  shoot
  right_score=$(region_hash 540 0 61 60)
  click 190 390  # the left start box: the left player opens
  click 100 300  # rock, the opener's pick
  click 300 150  # paper, the other player's pick: the reveal
  check "the right score changes (paper beats rock)" within 5 different_from "$right_score" 540 0 61 60
  convert -size "${shot_width}x${shot_height}" -depth 8 "rgb:$shot_file" "$scratch/duelpick-after-game.png" 2>/dev/null
  press Escape
  check "Escape ends it with exit code 0" ended_with_zero 20
fi
stop_program

# --- duelpick without its picture: the error box first, then the window ---------------------------------
echo "duelpick.exe without key.bmp"
empty="$scratch/empty folder"
mkdir -p "$empty"
start_program "$empty" "$folder/duelpick.exe"
if check "the error box opens, headed with the program's title" within 60 find_window "^duelpick\$"; then
  box="$window"
  check "the game's window is not there yet" bash -c "! xdotool search --all --onlyvisible --pid $pid --name 'КАМЕНЬ' >/dev/null 2>&1"
  press Return
  check "Return dismisses the box" within 10 bash -c "! xdotool search --all --onlyvisible --pid $pid --name '^duelpick\$' | grep -qx '$box'"
  if check "then the window opens" within 20 find_window "^КАМЕНЬ НОЖНИЦЫ БУМАГА\$"; then
    check "the board without the picture: the bar in the button face colour" within 10 shows_all 174 372 10 36 "$face"
    check "no picture" all_of 50 100 150 250 "$face"
    press Escape
    check "Escape ends it with exit code 0" ended_with_zero 20
  fi
fi
stop_program

# --- On a screen of 192 pixels per inch: both programs at double size -------------------------------------
# Their scaled places, from (640, 576), reach past the 1280 x 1024 screen: both come up whole, frame and all.
# (openbox would also place a window that Wine asked to put off the screen; how far the programs move
# themselves, as on Windows, is checked by win32_backend_test's KeptOnItsMonitor.)
echo "duelpad.exe and duelpick.exe at 200 %"
set_log_pixels 192
start_program "$folder" duelpad.exe
if check "duelpad: the window opens" within 60 find_window "^КАМЕНЬ-НОЖНИЦЫ-БУМАГА"; then
  check "duelpad: client area 1234 x 532" [ "$(window_size)" = "1234x532" ]
  check "duelpad: the whole window on the screen" within 10 on_screen
  check "duelpad: the blue square at 500..699 x 100..299" within 10 shows_all 500 100 200 200 "$blue"
  press Escape
  check "duelpad: Escape ends it with exit code 0" ended_with_zero 20
fi
stop_program
start_program "$folder" duelpick.exe
if check "duelpick: the window opens" within 60 find_window "^КАМЕНЬ НОЖНИЦЫ БУМАГА\$"; then
  check "duelpick: client area 1202 x 874" [ "$(window_size)" = "1202x874" ]
  check "duelpick: the whole window on the screen" within 10 on_screen
  check "duelpick: the red start bar at 344.. x 740.." within 10 shows_all 346 744 28 70 "$red"
  shoot
  right_score=$(region_hash 1080 0 122 120)
  click 390 780  # the left start box
  click 200 600  # rock
  click 600 300  # paper: the reveal
  check "duelpick: clicks at doubled places play a game (paper beats rock)" \
    within 5 different_from "$right_score" 1080 0 122 120
  press Escape
  check "duelpick: Escape ends it with exit code 0" ended_with_zero 20
fi
stop_program
set_log_pixels -

echo "  $failures failed"
[ "$failures" -eq 0 ]
