#!/usr/bin/env bash
# Installs what is missing, builds the test suites with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test (the display tests under a
# virtual X server).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
build=build/test
jobs=$(nproc)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTLUND_SANITIZE=ON -DKESTLUND_TESTS=ON
cmake --build "$build" -j "$jobs"
xvfb-run -a -s "-screen 0 1280x800x24" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 "$@"
