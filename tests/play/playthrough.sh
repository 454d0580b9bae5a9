#!/usr/bin/env bash
# Plays the real program through a new game with the scripted player:
#   playthrough.sh <game folder> <strategy> <output folder>
# The program runs from its folder (next to its assets) with a fixed seed and
# quick tweens, on an X server of its own; the player saves a screenshot of
# every screen it passes and the run's log into <output folder>. The run fails
# on a failure status of the program, an error line, a crash or sanitizer
# report, a plain screen or an ending other than the strategy's. The log's
# first line names the build the program comes from.
set -u
game_dir=$1
strategy=$2
out=$3
# Without a program there is no build to name either (the search for its
# CMake cache would never reach the root from an empty path).
if [ ! -x "$game_dir/kestlund" ]; then
  echo "playthrough: no program kestlund in $game_dir" >&2
  exit 2
fi
rm -rf "$out"
mkdir -p "$out/shots" "$out/data"
# The program runs in the game's folder.
out=$(cd "$out" && pwd)
log=$out/run.log

# The build: its folder and its type, from the CMake cache above the game.
build_name() {
  local dir cache type sanitize
  dir=$(cd "$game_dir" && pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  cache=$dir/CMakeCache.txt
  [ -f "$cache" ] || { echo "unknown ($game_dir)"; return; }
  type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$cache")
  sanitize=$(sed -n 's/^KESTLUND_SANITIZE:[A-Z]*=//p' "$cache")
  case $sanitize in ON | on | TRUE | true | 1) type="$type, sanitized" ;; esac
  echo "$(basename "$dir") (${type:-no type})"
}
build=$(build_name)

export KESTLUND_AUTOPLAY=$strategy
export KESTLUND_AUTOPLAY_SHOTS=$out/shots
export KESTLUND_SEED=${KESTLUND_SEED:-27}
export KESTLUND_TWEEN_SCALE=${KESTLUND_TWEEN_SCALE:-0.05}
# Mesa's software renderer draws on the program's own thread: LeakSanitizer's
# tracer, which stops every thread at exit, has crashed on meeting the
# renderer's, and one run keeps to one core (the runs go side by side).
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
export XDG_DATA_HOME=$out/data
# A fatal error's message box is written to a file: on the X server of the
# run nobody would click it away.
export KILN_FATAL_MESSAGE_LOG=$out/message-box.log
export HOME=$out/data
export ALSOFT_CONF=$out/alsoft.conf
printf '[general]\ndrivers=wave\n[wave]\nfile=%s/sound.wav\n' "$out" >"$ALSOFT_CONF"
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
# A smaller quarantine of freed blocks than the default 256 MB: the program
# frees and allocates megabytes a frame, and fresh pages for each cost a run
# more time in page faults than its drawing (a use after free is still caught
# while the block waits in the quarantine). The leak checker leaves the GL
# driver's thread-local blocks alone, as in the test programs
# (tests/support/TestMain.cpp says why).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=32:intercept_tls_get_addr=0}
# Driver leaks are suppressed by library name; our own leaks never are.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$source_dir/tools/lsan.supp:print_suppressions=0}

cd "$game_dir" || exit 2
# KESTLUND_PLAY_SERVER picks the display number; otherwise the first free one.
# KESTLUND_PLAY_TIMEOUT bounds the run in seconds (1800 by default): it is
# there to end a hung process; the player itself fails a run that stops
# making progress.
if [ -n "${KESTLUND_PLAY_SERVER:-}" ]; then server=(-n "$KESTLUND_PLAY_SERVER"); else server=(-a); fi
echo "playthrough: $strategy on the build $build" >"$log"
# The display: 1280x800, or 1920x1080 for a window asked for that does not
# fit it (KESTLUND_WINDOW=<width>x<height>, which the player sizes the window to).
screen=1280x800
if [[ ${KESTLUND_WINDOW:-} =~ ^([0-9]+)x([0-9]+)$ ]] && { [ "${BASH_REMATCH[1]}" -gt 1280 ] || [ "${BASH_REMATCH[2]}" -gt 800 ]; }; then
  screen=1920x1080
fi
echo "playthrough: display $screen, window ${KESTLUND_WINDOW:-as configured}" >>"$log"
# The run is a process group of its own (xvfb-run, its X server and the
# game), ended as a whole on every road out: the bound, a signal to this
# script, or xvfb-run ending before the game does. Ending xvfb-run alone
# would leave the game running.
setsid xvfb-run "${server[@]}" -s "-screen 0 ${screen}x24" ./kestlund >>"$log" 2>&1 &
run=$!
# Whether the run's first process has ended (not yet reaped, so that its
# group's number is not given to another process meanwhile).
ended() { [ "$(sed 's/.*) //' "/proc/$run/stat" 2>/dev/null | cut -c1)" = Z ] || [ ! -e "/proc/$run" ]; }
# Whether a process of the run's group is still running.
running() {
  local p
  for p in $(pgrep -g "$run"); do
    [ "$p" = "$run" ] && ended && continue
    return 0
  done
  return 1
}
# The whole group, asked to end first, then made to.
end_run() {
  running || return 0
  kill -TERM -- "-$run" 2>/dev/null
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    running || return 0
    sleep 1
  done
  kill -KILL -- "-$run" 2>/dev/null
}
trap 'end_run; exit 143' TERM
trap 'end_run; exit 130' INT
trap 'end_run; exit 129' HUP
bound=${KESTLUND_PLAY_TIMEOUT:-1800}
started=$SECONDS
timed_out=0
while ! ended; do
  if [ $((SECONDS - started)) -ge "$bound" ]; then
    echo "playthrough: the run is still going after $bound s; it is ended" >>"$log"
    timed_out=1
    break
  fi
  sleep 1
done
end_run
wait "$run"
status=$?
[ "$timed_out" = 1 ] && status=124
trap - TERM INT HUP
cat "$log"

failed=0
# LeakSanitizer's report comes last. The GL driver and the sanitizers' own
# runtimes leave blocks behind whose stacks end in libraries without frame
# pointers, or in a driver already unloaded: such an address is shown as
# "<unknown module>" or, as often, as an offset into whatever module the
# sanitizer finds nearest ("kestlund+0x...", "libasan.so+0x..." beyond its
# end). The program is built with debug information, so a frame of its own
# is always named with its function and source line: a leak is ours when a
# frame of its stack is.
report_start=$(grep -n 'ERROR: LeakSanitizer' "$log" | head -1 | cut -d: -f1)
if [ -n "$report_start" ]; then
  head -n $((report_start - 1)) "$log" >"$out/run-before-exit.log"
  ours=$(tail -n +"$report_start" "$log" | awk -v src="$source_dir/src/" '
    /leak of/ { block = $0; mine = 0; next }
    /^ *#[0-9]/ { if (index($0, src) || $0 ~ /src\/(base|kiln|zoro|prism|ui|game)\// || index($0, " in game::") || index($0, " in zoro::") || index($0, " in prism::") || index($0, " in kiln::") || index($0, " in base::") || index($0, " in ui::")) mine = 1; next }
    /^$/ { if (block != "" && mine) print block; block = ""; mine = 0 }
    END { if (block != "" && mine) print block }')
  if [ -n "$ours" ]; then
    echo "playthrough: LeakSanitizer reports leaks of the program's own code:"; echo "$ours" | head -20
    failed=1
  else
    echo "playthrough: LeakSanitizer reports only blocks of the drivers and the sanitizer runtimes"
  fi
  # The leak report alone sets the sanitizer's exit status (1, or 23 for
  # LeakSanitizer on its own).
  if [ "$status" -eq 1 ] || [ "$status" -eq 23 ]; then status=0; fi
else
  cp "$log" "$out/run-before-exit.log"
fi
if [ "$status" -ne 0 ]; then echo "playthrough: the program ended with status $status"; failed=1; fi
# The text check's lines quote the game's own texts, which may hold the word.
if grep -v '^layout: ' "$out/run-before-exit.log" | grep -Eiq 'error|AddressSanitizer|runtime error:|Segmentation|Aborted'; then
  echo "playthrough: the log has error lines:"
  grep -v '^layout: ' "$out/run-before-exit.log" | grep -Ei 'error|Sanitizer|runtime error:' | head -20
  failed=1
fi
# The explorer's road ends wherever its editor's choices lead.
ending=$strategy
[ "$strategy" = explorer ] && ending='[a-z_0-9]*'
if ! grep -q "^autoplay: ending $ending " "$log" || grep -q '^autoplay: ending none ' "$log" ||
  ! grep -q '^autoplay: passed$' "$log"; then
  echo "playthrough: the run did not reach $strategy"; failed=1
fi
shots=$(ls "$out/shots")
if [ -z "$shots" ]; then echo "playthrough: no screenshots"; failed=1; fi
echo "playthrough: screenshots in $out/shots: $(echo $shots)"
echo "playthrough: $strategy on the build $build $([ $failed = 0 ] && echo passed || echo FAILED)"
exit $failed
