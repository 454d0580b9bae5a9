#!/usr/bin/env bash
# The tests once more in the build players run: tools/play.sh's release build
# (g++, optimised, build/release), with the test programs built in its tree.
# So the program the tests start (the fatal-start table, the window tests) is
# build/release/kestlund itself, beside the asset container it ships with, and
# only the test programs compile beyond the release build. Arguments go to
# ctest; without any, every label but the play-throughs runs (CI plays those on
# this build with tests/play/release.sh). KESTLUND_RELEASE_STEPS, "build" or
# "test", takes only that step (.ci/run builds the test programs beside other
# work and tests them later); unset, both.
#
# First it checks every program of the tree for unwind entries that cover no
# byte: where the linker's table of them keeps one (CMakeLists.txt says how
# lld did), it hides the entry of the code at the same address, and an
# exception thrown through that code aborts the program instead of reaching
# its handler.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
# KESTLUND_JOBS caps the compile and test jobs on a machine shared with other
# builds.
jobs=${KESTLUND_JOBS:-$(nproc)}

steps=${KESTLUND_RELEASE_STEPS:-all}
if [[ ! $steps =~ ^(all|build|test)$ ]]; then
  echo "test release: KESTLUND_RELEASE_STEPS is build, test or unset, not $steps" >&2
  exit 2
fi
[[ $steps == test ]] || KESTLUND_BUILD_ONLY=1 KESTLUND_RELEASE_TESTS=ON bash tools/play.sh
[[ $steps == build ]] && exit 0

failed=0
programs=("$build/kestlund" "$build"/tests/*_tests "$build"/tests/entry_probe)
for program in "${programs[@]}"; do
  empty=$(readelf --debug-dump=frames "$program" 2>/dev/null | grep -E 'pc=([0-9a-f]+)\.\.\1$' || true)
  if [[ -n $empty ]]; then
    echo "test release: $program has unwind entries that cover no byte:"
    echo "$empty"
    failed=1
  fi
done

[[ $# -gt 0 ]] || set -- -LE '^play$'
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 "$@" || failed=1
exit "$failed"
