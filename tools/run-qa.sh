#!/usr/bin/env bash
# Runs one QA script headless in a fresh data folder, as ctest does for every script in
# content/qa/. A script's `expect` lines decide the outcome. When <name>.restart sits beside
# <name>.txt it runs next in the same folder, as the next start of the game would.
#   tools/run-qa.sh GAME_BINARY SCRIPT
set -euo pipefail
game=$1
script=$2
# Under the sanitizers the GL driver, unloaded before the leak check, would be reported for what
# it keeps; the unit tests check our own code for leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$game" --headless --seed 1 --data-dir "$data" --script "$script"
restart="${script%.txt}.restart"
if [ -f "$restart" ]; then
  echo "--- next start: $restart"
  "$game" --headless --seed 1 --data-dir "$data" --script "$restart"
fi
