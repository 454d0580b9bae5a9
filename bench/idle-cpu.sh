#!/usr/bin/env bash
# How much of one core the game takes while the player looks at a screen and
# does nothing: the menu, then the first week's desk with the handbook open
# (whose hint bobs for ever). Starts the built program on a display of its own
# (Xvfb, so the buffer swap never waits for a screen), clicks through the
# splash, waits for the menu and measures the process's CPU time over the given
# seconds; then starts a new game, clicks through the intro, waits for the desk
# to be handed over and measures again.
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

# "New game" on the menu's paper (window pixels at 960 x 540, where the
# window settles), then the intro's pages and the week's title, by clicks on
# the picture (where, once the desk is there, the bare desk lies). The first
# week hands the desk over with the handbook open.
xdotool mousemove --window "$window" 170 255 click 1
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
