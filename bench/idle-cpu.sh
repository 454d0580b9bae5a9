#!/usr/bin/env bash
# How much of one core the game takes while the player looks at a screen and
# does nothing: the menu, then the first week's desk with the handbook open
# (whose hint bobs for ever), its layout view, its districts' view and the
# coffee break that ends it. Starts the built program on a display of its own
# (Xvfb, so the buffer swap never waits for a screen), clicks through the
# splash, waits for the menu and measures the process's CPU time over the given
# seconds; then starts a new game, clicks through the intro, waits for the desk
# to be handed over and measures again; then plays the week by real clicks and
# drags in the configured 960 x 640 window and measures at each of the others.
#
#   bash bench/idle-cpu.sh [build folder] [seconds]
#
# The folder is the one holding "kestlund" and its assets (default
# build/release/game or build/release, as tools/play.sh finds it). Needs Xvfb
# and xdotool. Prints the share of one core for each screen; under 15 % is the
# goal. Not a test: the figure depends on the machine and on what else runs on
# it.
set -euo pipefail
cd "$(dirname "$0")/.."

dir="${1:-}"
if [ -z "$dir" ]; then
  dir=build/release/game
  [ -d "$dir" ] || dir=build/release
fi
seconds="${2:-10}"
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "idle-cpu: $tool is not installed" >&2; exit 2; }
done
[ -x "$dir/kestlund" ] || { echo "idle-cpu: no program at $dir/kestlund (build it first)" >&2; exit 2; }

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill "$game_pid" 2> /dev/null || true; wait "$game_pid" 2> /dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2> /dev/null || true; wait "$xvfb_pid" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A display number of the server's own choosing, so parallel runs do not meet.
Xvfb -displayfd 3 -screen 0 1280x800x24 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "idle-cpu: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(cat "$work/display")"

# Silent audio and a preference folder of the run's own.
(cd "$dir" && ALSOFT_DRIVERS=null XDG_DATA_HOME="$work/prefs" exec ./kestlund) > "$work/out.log" 2>&1 &
game_pid=$!

window=""
for _ in $(seq 100); do
  window="$(xdotool search --pid "$game_pid" 2> /dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2> /dev/null || { echo "idle-cpu: the program ended:" >&2; cat "$work/out.log" >&2; exit 1; }
  sleep 0.2
done
[ -n "$window" ] || { echo "idle-cpu: the program opened no window" >&2; exit 1; }

# The splash moves on by clicks; the menu ignores a click on its background.
for _ in $(seq 8); do
  xdotool mousemove --window "$window" 900 60 click 1
  sleep 1.5
done
sleep 3
kill -0 "$game_pid" 2> /dev/null || { echo "idle-cpu: the program ended:" >&2; cat "$work/out.log" >&2; exit 1; }

ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
hz="$(getconf CLK_TCK)"
# measure LABEL: the process's share of one core over the seconds asked for.
measure() {
  local start_ticks start_ns end_ticks end_ns
  start_ticks="$(ticks)"
  start_ns="$(date +%s%N)"
  sleep "$seconds"
  end_ticks="$(ticks)"
  end_ns="$(date +%s%N)"
  awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) -v what="$1" \
    'BEGIN { printf "idle %s: %.1f %% of one core over %.1f s\n", what, 100 * t / hz / (ns / 1e9), ns / 1e9 }'
}
alive() {
  kill -0 "$game_pid" 2> /dev/null || { echo "idle-cpu: the program ended:" >&2; cat "$work/out.log" >&2; exit 1; }
}
measure "menu"

# "New game" on the menu's paper, which lies in the window's bottom-left
# corner (285 pixels above the bottom edge at twice the design size; a fixed
# point hit it only in a window 540 pixels high), then the intro's pages and
# the week's title, by clicks on the picture (where, once the desk is there,
# the bare desk lies). The first week hands the desk over with the handbook
# open.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --window "$window" 170 $((HEIGHT - 285)) click 1
sleep 3
for _ in $(seq 14); do
  xdotool mousemove --window "$window" 900 300 click 1
  sleep 1.5
done
sleep 12
alive
# The pointer rests on the bare desk, off every object.
xdotool mousemove --window "$window" 900 300
sleep 2
measure "desk, handbook open"

# IDLE_CPU_SHOTS=<folder>: a screenshot after each step, to see where a
# changed layout leaves the clicks below (needs ImageMagick's import).
step_shot() {
  [ -n "${IDLE_CPU_SHOTS:-}" ] && import -window "$window" "$IDLE_CPU_SHOTS/$1.png" 2> /dev/null || true
}
# press X Y: a click once the game has seen the pointer there.
press() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.4
  xdotool click 1
}
# drag X0 Y0 X1 Y1: the left button held from one window point to the other.
drag() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.4
  xdotool mousedown 1
  local i
  for i in 1 2 3 4 5 6; do
    xdotool mousemove --window "$window" $(($1 + ($3 - $1) * i / 6)) $(($2 + ($4 - $2) * i / 6))
    sleep 0.2
  done
  sleep 1.5
  xdotool mouseup 1
  sleep 1.5
}

# The week's paper at its smallest, by the desk's own ways (window pixels at
# the configured 960 x 640): the handbook put away, the last story of the
# folder handed to the journalist at the bottom, the paper sent to print without the
# others ("Print anyway?"), that story laid on the page, the districts' view,
# a share for the north, and the paper to the stores.
drag 400 450 880 300
xdotool mousemove --window "$window" 150 590
sleep 2
drag 71 560 860 610
xdotool mousemove --window "$window" 600 300
sleep 2
step_shot 1-handed
press 925 132
sleep 2
press 420 382
sleep 4
xdotool mousemove --window "$window" 700 320
sleep 3
alive
step_shot 2-layout
measure "layout view"

# The tray of the handed stories opens under the pointer at its tab; the one
# card lies at its far end.
xdotool mousemove --window "$window" 12 495
sleep 2
drag 525 475 720 350
press 18 588
sleep 4
xdotool mousemove --window "$window" 200 270
sleep 3
alive
step_shot 3-distribution
measure "distribution view"

drag 383 33 750 33
press 400 628
sleep 10
xdotool mousemove --window "$window" 900 60
sleep 3
alive
step_shot 4-coffee
measure "coffee break"
