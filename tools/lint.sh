#!/usr/bin/env bash
# Checks the C++ lines a branch changes against a base commit: their layout
# (.clang-format) and the checks of .clang-tidy. Lines the branch leaves alone
# are not judged, so an older file need not be reformatted to be touched.
#
#   bash tools/lint.sh [BASE] [BUILD]
#
# BASE: the commit to compare with (default: KESTLUND_LINT_BASE, else where the
# branch left origin/main or main, else, on main itself, the previous commit).
# BUILD: a configured build tree with compile_commands.json (default
# build/test); without one only the layout is checked.
#
#   bash tools/lint.sh --fix [BASE]    rewrites the changed lines' layout in place
set -uo pipefail
cd "$(dirname "$0")/.."

fix=0
if [[ ${1:-} == --fix ]]; then fix=1; shift; fi

base=${1:-${KESTLUND_LINT_BASE:-}}
if [[ -z $base ]]; then
  base=$(git merge-base HEAD origin/main 2>/dev/null || git merge-base HEAD main 2>/dev/null || git rev-parse HEAD~1)
  # On main itself (a clean clone) the branch point is HEAD and nothing would
  # be judged: judge the newest commit instead (a merge: all it brings in).
  if [[ $(git rev-parse "$base") == $(git rev-parse HEAD) ]] && git rev-parse -q --verify HEAD~1 >/dev/null; then
    base=$(git rev-parse HEAD~1)
  fi
fi
build=${2:-build/test}

mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- \
  'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'tools/*.cpp' 'tools/*.h')
if [[ ${#files[@]} -eq 0 ]]; then
  echo "lint: no C++ files changed since $(git rev-parse --short "$base")"
  exit 0
fi

if [[ $fix == 1 ]]; then
  git clang-format --binary clang-format --extensions cpp,h "$base" -- "${files[@]}"
  exit 0
fi

status=0
layout=$(git clang-format --binary clang-format --extensions cpp,h --diff "$base" -- "${files[@]}")
if [[ -n $layout && $layout != *"no modified files to format"* && $layout != *"did not modify any files"* ]]; then
  echo "$layout"
  echo "lint: the layout of the lines above differs from .clang-format (bash tools/lint.sh --fix rewrites them)"
  status=1
fi

if [[ -f $build/compile_commands.json ]]; then
  # A unity build's database names its batches, not their files: give each
  # file of a batch the batch's command, so clang-tidy reads it with its own
  # target's include paths instead of a guess from a neighbour.
  db=$(mktemp -d)
  trap 'rm -rf "$db"' EXIT
  #
  # Each library is compiled with only its own floors' folders on its include
  # path, so a guess from a neighbour can miss headers: a changed file this
  # build does not compile (a fuzz target) is read with the widest include
  # path of the build, a test program's.
  python3 - "$build/compile_commands.json" "$db/compile_commands.json" "${files[@]}" <<'PY'
import json, os, re, sys
entries = []
for e in json.load(open(sys.argv[1])):
    if "/Unity/unity_" not in e["file"]:
        entries.append(e)
        continue
    for source in re.findall(r'^#include "(.+)"$', open(e["file"]).read(), re.M):
        entries.append(dict(e, file=source, command=e["command"].replace(e["file"], source)))
known = {os.path.realpath(e["file"]) for e in entries}
widest = max(entries, key=lambda e: e["command"].count(" -I"), default=None)
for f in sys.argv[3:]:
    path = os.path.realpath(f)
    if widest and f.endswith(".cpp") and path not in known:
        entries.append(dict(widest, file=path, command=widest["command"].replace(widest["file"], path)))
json.dump(entries, open(sys.argv[2], "w"))
PY
  # Only sources are run, and only their changed lines are judged: a header's
  # changed lines are not checked here. A file moved (-M) is judged on the
  # lines its move changed. The fixture trees are sources of tests, not of the
  # build (the floor check's are meant not to compile).
  findings=$(git diff -U0 -M "$base" -- 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp' 'fuzz/*.cpp' 'tools/*.cpp' \
      ':!tests/fixtures' |
    clang-tidy-diff -p1 -path "$db" -iregex '.*\.cpp' -j 2 -quiet 2>&1 |
    grep -E '(warning|error):' || true)
  if [[ -n $findings ]]; then
    echo "$findings"
    echo "lint: clang-tidy reports the findings above"
    status=1
  fi
else
  echo "lint: no $build/compile_commands.json; clang-tidy not run"
fi

[[ $status == 0 ]] && echo "lint: ${#files[@]} changed files clean"
exit "$status"
