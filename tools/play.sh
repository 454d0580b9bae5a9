#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it (arguments go to
# the game).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=build/release
# Unity batches (cmake/Unity.cmake), as in the tests' build: the build costs
# about half, which CI's release play-throughs need to keep its time.
# KESTLUND_RELEASE_TESTS=ON builds the test programs too (tools/test-release.sh).
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTLUND_TESTS="${KESTLUND_RELEASE_TESTS:-OFF}" \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=12
# KESTLUND_JOBS caps the compile jobs on a machine shared with other builds.
cmake --build "$build" -j "${KESTLUND_JOBS:-$(nproc)}"
# KESTLUND_BUILD_ONLY=1 stops here: CI's release play-throughs run this build.
[[ -n ${KESTLUND_BUILD_ONLY:-} ]] && exit 0
game_dir="$build/game"
[ -d "$game_dir" ] || game_dir="$build"
cd "$game_dir"
exec ./kestlund "$@"
