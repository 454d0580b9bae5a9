# Sourced by the build and fuzz scripts. Runs a phase, recording its time and
# status in the file KESTLUND_PHASES names (when set); a failure still ends the
# calling script.
phase() {
  local name=$1 start=$SECONDS status=0
  shift
  "$@" || status=$?
  [[ -n ${KESTLUND_PHASES:-} ]] && printf '%s\t%d\t%d\n' "$name" $((SECONDS - start)) "$status" >>"$KESTLUND_PHASES"
  return "$status"
}
