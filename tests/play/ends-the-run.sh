#!/usr/bin/env bash
# Every road out of a play-through ends the whole run: a game that hangs,
# ignores the polite signal and has started a process of its own is ended
# with its X server, both at the bound and when the play-through itself is
# sent SIGTERM.
#   ends-the-run.sh <work folder>
set -u
here=$(cd "$(dirname "$0")" && pwd)
work=$1
rm -rf "$work"
mkdir -p "$work/game"
pids=$work/pids
# A stand-in for the game: it notes its own number, its child's and its X
# server's, and hangs.
cat >"$work/game/kestlund" <<EOS
#!/usr/bin/env bash
trap '' TERM
sleep 1000 &
echo "\$\$ \$! \$(pgrep -g 0 -x Xvfb)" >>"$pids"
while :; do sleep 1; done
EOS
chmod +x "$work/game/kestlund"

failed=0
left_behind() {
  local p
  for p in $(cat "$pids"); do
    # A process that has ended but waits for its parent to note it (a
    # zombie, here whatever the machine's first process does with orphans)
    # runs no more.
    [ "$(sed 's/.*) //' "/proc/$p/stat" 2>/dev/null | cut -c1)" = Z ] && continue
    if kill -0 "$p" 2>/dev/null; then echo "ends-the-run: $1: process $p ($(cat /proc/"$p"/comm 2>/dev/null)) is left"; return 0; fi
  done
  return 1
}
expect() {
  local what=$1 status=$2 want=$3
  if [ "$status" -ne "$want" ]; then echo "ends-the-run: $what: status $status, not $want"; failed=1; fi
  if [ ! -s "$pids" ] || [ "$(wc -w <"$pids")" -lt 3 ]; then echo "ends-the-run: $what: the game did not start"; failed=1; fi
  left_behind "$what" && failed=1
  rm -f "$pids"
}

# The bound.
KESTLUND_PLAY_TIMEOUT=3 bash "$here/playthrough.sh" "$work/game" explorer "$work/bound" >"$work/bound.out" 2>&1
status=$?
expect "at the bound" "$status" 1
grep -q 'still going after 3 s' "$work/bound.out" || { echo "ends-the-run: the bound is not named"; failed=1; }

# SIGTERM to the play-through.
KESTLUND_PLAY_TIMEOUT=300 bash "$here/playthrough.sh" "$work/game" explorer "$work/term" >"$work/term.out" 2>&1 &
play=$!
for _ in $(seq 60); do [ -s "$pids" ] && break; sleep 0.5; done
kill -TERM "$play"
wait "$play"
expect "on SIGTERM" $? 143

[ "$failed" = 0 ] && echo "ends-the-run: passed"
exit "$failed"
