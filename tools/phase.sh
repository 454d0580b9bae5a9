# Sourced by the build and fuzz scripts. Runs a phase, recording its time, the
# CPU its processes took and its status in the file KESTLUND_PHASES names
# (when set); a failure still ends the calling script. The phase runs in a
# subshell of its own, so that the CPU counted is its processes' only, not
# that of a background job the caller reaps meanwhile.
phase() {
  local name=$1 start=$SECONDS status=0 cpu_file cpu
  shift
  cpu_file=$(mktemp)
  (
    code=0
    "$@" || code=$?
    times >"$cpu_file"
    exit "$code"
  ) || status=$?
  cpu=$(cpu_seconds "$cpu_file")
  rm -f "$cpu_file"
  [[ -n ${KESTLUND_PHASES:-} ]] && printf '%s\t%d\t%d\t%d\n' "$name" $((SECONDS - start)) "$status" "$cpu" >>"$KESTLUND_PHASES"
  return "$status"
}

# The CPU, user and system in whole seconds, of the ended children of the shell
# that wrote `times` into the file $1 (its second line: "XmY.YYYs XmY.YYYs").
# `times` itself must run in that shell: in a pipe or a command substitution
# it would speak of a new process, which has no ended children.
cpu_seconds() {
  sed -n '2s/^\([0-9]*\)m\([0-9.]*\)s \([0-9]*\)m\([0-9.]*\)s$/\1 \2 \3 \4/p' "$1" |
    awk '{ s = $1 * 60 + $2 + $3 * 60 + $4 } END { printf "%d", s }'
}
