#!/usr/bin/env bash
# The play-throughs on the build that players run: the release build that
# tools/play.sh makes (build/release, the scripted player compiled in as in
# every build), side by side, each on an X server of its own.
#   release.sh [build folder]    (default build/release, built beforehand)
# The four endings and the explorer. Each run's log and screenshots go to
# <build>/playthrough/<ending>/; a failed run's whole log is printed, the
# others' last lines. Fails when any run does.
# They play in a 1440x810 window.
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/release}
game_dir=$build/game
[ -d "$game_dir" ] || game_dir=$build
if [ ! -x "$game_dir/kestlund" ]; then
  echo "play release: no program in $game_dir (build it with KESTLUND_BUILD_ONLY=1 bash tools/play.sh)"
  exit 2
fi

# The release runs play at a second window size that the menu offers (the
# sanitized runs keep the configured one); KESTLUND_WINDOW= plays them at that.
export KESTLUND_WINDOW=${KESTLUND_WINDOW-1440x810}
# The explorer explores the weeks the sanitized one plays straight (that one
# explores the first two): each week is explored by one of them, and each
# answers every prompt both ways. Its waits are on the engine's clock, which
# a quicker build does not shorten: exploring all six here would make it the
# run the others and the fuzz run beside them wait on.
strategies=(explorer good_ending_1 bad_ending_1 good_ending_2 bad_ending_2)
pids=()
for strategy in "${strategies[@]}"; do
  weeks=
  [ "$strategy" = explorer ] && weeks=${KESTLUND_AUTOPLAY_EXPLORE_WEEKS-2,3,4,5}
  KESTLUND_AUTOPLAY_EXPLORE_WEEKS=$weeks bash tests/play/playthrough.sh "$game_dir" "$strategy" \
    "$build/playthrough/$strategy" >"$build/playthrough-$strategy.out" 2>&1 &
  pids+=($!)
done
failed=0
for k in "${!strategies[@]}"; do
  strategy=${strategies[$k]}
  out=$build/playthrough-$strategy.out
  if wait "${pids[$k]}"; then
    tail -n 1 "$out"
  else
    echo "play release: $strategy FAILED; its output:"
    cat "$out"
    failed=1
  fi
done
exit "$failed"
