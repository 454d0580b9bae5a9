#!/usr/bin/env bash
# Installs what is missing, builds the test suites with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (under a virtual X server,
# which the display tests need). Arguments go to ctest; without any, each
# label runs as a phase of its own, so its time is known.
#
# Environment: KESTLUND_PHASES, a file each phase appends a line
# "name<TAB>seconds<TAB>status" to (.ci/run reads it); KESTLUND_TEST_LABELS,
# the label phases to run without arguments, in order (default
# "unit gl audio play none"; "none" is the tests that carry no label).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test
# KESTLUND_JOBS caps the compile and test jobs on a machine shared with other
# builds.
jobs=${KESTLUND_JOBS:-$(nproc)}

source tools/phase.sh
run_ctest() {
  xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 "$@"
}

# .ci/run has checked them already when it sets KESTLUND_DEPS_CHECKED.
[[ -n ${KESTLUND_DEPS_CHECKED:-} ]] || phase "dependency check" bash tools/install-deps.sh
# Unity batches (cmake/Unity.cmake) halve the instrumented compile. Compiled
# by clang: g++ spends as long again on the undefined-behaviour checks as on
# the rest of a file, and clang compiles the same checks and AddressSanitizer
# in about 60% of g++'s time (the release build stays g++'s). A tree
# configured with another compiler is configured afresh.
phase configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTLUND_SANITIZE=ON -DKESTLUND_TESTS=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12
phase build cmake --build "$build" -j "$jobs"
if [[ $# -gt 0 ]]; then
  phase ctest run_ctest "$@"
  exit 0
fi
# Every label, then whatever carries none; all of them run even when one fails.
failed=0
for label in ${KESTLUND_TEST_LABELS:-unit gl audio play none}; do
  case $label in
    none) phase "test unlabelled" run_ctest -LE '^(unit|gl|audio|play)$' --no-tests=ignore || failed=1 ;;
    unit | gl | audio | play) phase "test $label" run_ctest -L "^$label\$" || failed=1 ;;
    *) echo "test: no label $label (KESTLUND_TEST_LABELS: unit, gl, audio, play, none)" >&2; failed=1 ;;
  esac
done
exit "$failed"
