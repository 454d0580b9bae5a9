#!/usr/bin/env bash
# How much of one core the game takes while the player looks at the menu and
# does nothing. Starts the built program on a display of its own (Xvfb, so the
# buffer swap never waits for a screen), clicks through the splash, waits for
# the menu, then measures the process's CPU time over the given seconds.
#
#   bash bench/idle-cpu.sh [build folder] [seconds]
#
# The folder is the one holding "kestlund" and its assets (default
# build/release/game or build/release, as tools/play.sh finds it). Needs Xvfb
# and xdotool. Prints the share of one core; under 15 % is the goal. Not a
# test: the figure depends on the machine and on what else runs on it.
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
start_ticks="$(ticks)"
start_ns="$(date +%s%N)"
sleep "$seconds"
end_ticks="$(ticks)"
end_ns="$(date +%s%N)"
awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
  'BEGIN { printf "idle menu: %.1f %% of one core over %.1f s\n", 100 * t / hz / (ns / 1e9), ns / 1e9 }'
