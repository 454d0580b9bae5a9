#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it (arguments go to
# the game).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTLUND_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
# KESTLUND_BUILD_ONLY=1 stops here: CI's release play-throughs run this build.
[[ -n ${KESTLUND_BUILD_ONLY:-} ]] && exit 0
game_dir="$build/game"
[ -d "$game_dir" ] || game_dir="$build"
cd "$game_dir"
exec ./kestlund "$@"
