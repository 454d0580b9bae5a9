#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTLUND_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
game_dir="$build/game"
[ -d "$game_dir" ] || game_dir="$build"
cd "$game_dir"
exec ./kestlund "$@"
