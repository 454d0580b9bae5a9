#!/usr/bin/env bash
# The CI step: builds every fuzz target and runs each for a short fixed time
# (FUZZ_SECONDS, default 30), two at a time (FUZZ_PARALLEL). Any crash, leak,
# hang or sanitizer report fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash fuzz/run-long.sh "${FUZZ_SECONDS:-30}" -p "${FUZZ_PARALLEL:-2}"
