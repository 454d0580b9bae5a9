#!/usr/bin/env bash
# The game ended from outside, on the screens where a player meets it: its X
# server killed, its window destroyed by another client (as `xdotool
# windowclose` or a window manager's kill does), SIGTERM, SIGINT and SIGHUP,
# each on the splash, on the menu, while the desk loads and on the desk. Every
# run must end within a bound (KESTLUND_FAULTS_BOUND seconds, 5) with the line
# that names its cause, by the program's own road: status 0, or the scripted
# player's 1 for a run cut short (the player takes the run past the splash);
# never a signal, an abort or a hang. Should the libraries' teardown hang, the
# program's watchdog ends it after 3 s with its line and status 3.
# These runs draw on the program's thread (LP_NUM_THREADS=0). Mesa's
# rasteriser threads, as players have them, once made one ending in fifty
# hang in the display's close: KESTLUND_FAULTS_REPEAT=<n> adds n runs each of
# SIGTERM and SIGHUP on the desk with Mesa's own threads, each to end within
# KESTLUND_FAULTS_REPEAT_BOUND seconds (1) by the loop's road, never the
# watchdog's.
#   faults.sh <game folder> [output folder]
# Each run has an X server of its own; KESTLUND_FAULTS_JOBS runs (2) go side
# by side. A failed run's output is printed; the output folder keeps them all.
set -u
game_dir=${1:?usage: faults.sh <game folder> [output folder]}
out=${2:-$(mktemp -d)}
bound=${KESTLUND_FAULTS_BOUND:-5}
jobs=${KESTLUND_FAULTS_JOBS:-2}
if [ ! -x "$game_dir/kestlund" ]; then
  echo "faults: no program kestlund in $game_dir (the release build: KESTLUND_BUILD_ONLY=1 bash tools/play.sh)"
  exit 2
fi
game_dir=$(cd "$game_dir" && pwd)
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

now() { date +%s.%N; }
# Waits until `test` holds, at most `seconds`; fails otherwise.
wait_for() {
  local seconds=$1 end
  shift
  end=$(echo "$(now) + $seconds" | bc)
  until "$@"; do
    (($(echo "$(now) > $end" | bc))) && return 1
    sleep 0.05
  done
}
alive() { kill -0 "$1" 2>/dev/null; }
window_of() { DISPLAY=:$1 xdotool search --pid "$2" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_of "$1" "$2")" ]; }
# The stages: what the run's output shows once the program is there.
at_stage() {
  local stage=$1 log=$2 display=$3 pid=$4
  case $stage in
    splash) has_window "$display" "$pid" ;;
    menu) grep -q '^autoplay: screen MenuState' "$log" ;;
    # The loading screens come after the start-up, the splash, the menu and
    # the intro: the fourth is the desk's.
    desk-load) [ "$(grep -c '^autoplay: screen LoadingState' "$log")" -ge 4 ] ;;
    desk) grep -q '^autoplay: desk idle for' "$log" ;;
  esac
}

# One run: <fault> <stage> [<n> of the repeated runs with Mesa's threads].
# Prints its row; fails when the run did.
run_one() {
  local fault=$1 stage=$2 repeat=${3:-} dir=$out/$1-$2${3:+-$3} display xpid pid start ended status line
  local bound=$bound
  [ -n "$repeat" ] && bound=${KESTLUND_FAULTS_REPEAT_BOUND:-1}
  mkdir -p "$dir/data"
  local log=$dir/run.log
  exec 3>"$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  xpid=$!
  exec 3>&-
  if ! wait_for 20 test -s "$dir/display"; then
    echo "faults: $fault on the $stage: FAILED: the X server did not start"
    kill "$xpid" 2>/dev/null
    return 1
  fi
  display=$(head -n 1 "$dir/display")
  (
    cd "$game_dir" || exit 2
    export DISPLAY=:$display XDG_DATA_HOME=$dir/data HOME=$dir/data KILN_FATAL_MESSAGE_LOG=$dir/message-box.log
    export ALSOFT_DRIVERS=null
    if [ -n "$repeat" ]; then unset LP_NUM_THREADS; else export LP_NUM_THREADS=0; fi
    # Past the splash the scripted player takes the run to the stage (and
    # waits on the desk); quick tweens and a seed, as in the play-throughs.
    if [ "$stage" != splash ]; then
      export KESTLUND_AUTOPLAY=good_ending_1 KESTLUND_SEED=27 KESTLUND_TWEEN_SCALE=0.05
      export KESTLUND_AUTOPLAY_DESK_IDLE=600
    fi
    exec ./kestlund
  ) >"$log" 2>&1 &
  pid=$!
  local failed=
  if ! wait_for 300 at_stage "$stage" "$log" "$display" "$pid"; then
    failed="never reached the $stage"
    # Where it stands: its windows on its server, and its threads' stacks.
    {
      echo "faults: windows on :$display:"
      DISPLAY=:$display xwininfo -root -tree 2>&1 | head -n 20
      if alive "$pid" && command -v gdb >/dev/null; then
        echo "faults: the program's stacks:"
        timeout 60 gdb -p "$pid" -batch -ex 'thread apply all bt 20' 2>/dev/null | grep -E '^(#|Thread)'
      fi
    } >>"$log" 2>&1
  elif [ "$stage" = splash ]; then
    sleep 1  # the splash drawing
  fi
  start=$(now)
  if [ -z "$failed" ]; then
    case $fault in
      x-server-killed) kill "$xpid" ;;
      window-destroyed) DISPLAY=:$display xdotool windowclose "$(window_of "$display" "$pid")" ;;
      SIGTERM) kill -TERM "$pid" ;;
      SIGINT) kill -INT "$pid" ;;
      SIGHUP) kill -HUP "$pid" ;;
    esac
    wait_for "$bound" eval "! alive $pid" || failed="still running $bound s after the fault"
  fi
  ended=$(echo "$(now) - $start" | bc)
  if alive "$pid"; then
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid"
  status=$?
  kill "$xpid" 2>/dev/null
  wait "$xpid" 2>/dev/null
  # The line that names the cause: the loop's, or the watchdog's when the
  # libraries' teardown would not end.
  local cause
  case $fault in
    x-server-killed | window-destroyed) cause='/ kiln / the window is gone \(' ;;
    *) cause="/ kiln / $fault came; ending the run" ;;
  esac
  line=$(grep -E "$cause|/ kiln / the run did not end within" "$log" | head -n 1)
  local expected=0
  [ "$stage" != splash ] && expected=1
  grep -q 'the run did not end within' "$log" && expected=3
  if [ -z "$failed" ]; then
    if [ -z "$line" ]; then
      failed="no line naming the cause"
    elif [ -n "$repeat" ] && [ "$expected" = 3 ]; then
      failed="the teardown hung: the watchdog ended it"
    elif [ "$status" != "$expected" ]; then
      failed="status $status, not $expected"
    elif grep -qE 'terminate called|Aborted|AddressSanitizer|runtime error:' "$log"; then
      failed="an abort or a sanitizer report"
    fi
  fi
  printf 'faults: %-16s on the %-9s ended in %5.2f s, status %s: %s\n' "$fault" "$stage${repeat:+ #$repeat}" \
    "$ended" "$status" "${line#INFO: }"
  if [ -n "$failed" ]; then
    echo "faults: $fault on the $stage: FAILED: $failed; its output:"
    grep -v '^autoplay: \(layout\|targets\|time\)' "$log" | tail -n 40
    return 1
  fi
}

rows=()
for fault in x-server-killed window-destroyed SIGTERM SIGINT SIGHUP; do
  for stage in splash menu desk-load desk; do rows+=("$fault $stage"); done
done
for ((n = 1; n <= ${KESTLUND_FAULTS_REPEAT:-0}; n++)); do rows+=("SIGTERM desk $n" "SIGHUP desk $n"); done
failed=0
running=()
for row in "${rows[@]}"; do
  # shellcheck disable=SC2086
  run_one $row >"$out/$(echo "$row" | tr ' ' -).row" 2>&1 &
  running+=($!)
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.1; done
done
# The rows tell how each run went: bash forgets the statuses of some of many
# jobs that ended while it waited for a free place, so the waits only wait.
for pid in "${running[@]}"; do wait "$pid" 2>/dev/null; done
for row in "$out"/*.row; do
  if grep -q ': FAILED: ' "$row" || ! grep -q '^faults: .* ended in ' "$row"; then failed=1; fi
done
cat "$out"/*.row
echo "faults: $([ "$failed" = 0 ] && echo "every run ended" || echo FAILED) (bound $bound s)"
exit "$failed"
