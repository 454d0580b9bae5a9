#!/usr/bin/env bash
# Builds the fuzz targets and runs each of them for as long as asked.
#
#   fuzz/run-long.sh SECONDS [-p N] [TARGET...]
#
# SECONDS is the time per target; -p runs N targets at a time (default 1);
# TARGET names a target by its format (json, slot, wav, ...; default: all of
# fuzz/*_fuzz.cpp). What a run learns is kept in <build>/corpus/<target> for
# the next one; the seeds in fuzz/corpus/<target> are only read. An input that
# fails is written to <build>/artifacts/ and fails the script.
#
# Environment: FUZZ_BUILD (default build/fuzz), FUZZ_JOBS (build jobs,
# default nproc), FUZZ_STEPS ("build" or "run" for only that step; default
# both), KESTLUND_PHASES (a file the build and the run each append a line
# "name<TAB>seconds<TAB>status" to, as tools/test.sh's phases do).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
cd "$root"

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run-long.sh SECONDS [-p N] [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift
parallel=1
if [[ ${1:-} == -p ]]; then
  parallel=${2:?-p needs a number}
  shift 2
fi
targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for src in fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name%_fuzz}")
  done
fi

source "$root/tools/phase.sh"

build=${FUZZ_BUILD:-build/fuzz}
bins=()
for t in "${targets[@]}"; do bins+=("${t}_fuzz"); done
build_targets() {
  # Optimised, with line tables only: enough for the sanitizers' reports.
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12 \
    -DKESTLUND_FUZZ=ON -DKESTLUND_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${bins[@]}"
}

artifacts=$build/artifacts
logs=$build/logs
mkdir -p "$artifacts" "$logs"
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Runs one target; its whole output goes to its log, a summary line to ours.
run_one() {
  local t=$1 corpus=$build/corpus/$1 log=$logs/$1.log
  local args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$artifacts/$t-")
  [[ -f fuzz/$t.dict ]] && args+=(-dict="fuzz/$t.dict")
  mkdir -p "$corpus"
  if "$build/fuzz/${t}_fuzz" "${args[@]}" "$corpus" "fuzz/corpus/$t" >"$log" 2>&1; then
    echo "fuzz: $t: $(grep -m1 -o 'Done [0-9]* runs in [0-9]* second(s)' "$log" || echo done), no finding"
  else
    echo "fuzz: $t: FINDING (log $log)"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written|ALARM|out-of-memory|timeout' "$log" | head -20 | sed 's/^/    /'
    return 1
  fi
}

for t in "${targets[@]}"; do
  if [[ ! -f fuzz/${t}_fuzz.cpp ]]; then
    echo "fuzz: no target $t" >&2
    exit 2
  fi
done
steps=${FUZZ_STEPS:-all}
if [[ ! $steps =~ ^(all|build|run)$ ]]; then
  echo "fuzz: FUZZ_STEPS is build, run or unset, not $steps" >&2
  exit 2
fi
if [[ $steps != run ]]; then
  phase "${FUZZ_BUILD_PHASE:-fuzz build}" build_targets
fi
[[ $steps == build ]] && exit 0

# Every target, `parallel` at a time; any finding fails the run.
run_all() {
  local failed=0 running=0 t
  for t in "${targets[@]}"; do
    run_one "$t" &
    running=$((running + 1))
    if (( running >= parallel )); then
      wait -n || failed=1
      running=$((running - 1))
    fi
  done
  while (( running > 0 )); do
    wait -n || failed=1
    running=$((running - 1))
  done
  return $failed
}
phase "fuzz run" run_all
