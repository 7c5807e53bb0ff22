#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, on every source file of
# the system and the host platform, in parallel; any finding fails.
#   tools/run-tidy.sh [BUILD_DIR]     (GK_JOBS: parallel jobs, default nproc)
# BUILD_DIR (default build) gives the compile commands; it is configured
# when it has none.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -f "$build/compile_commands.json" ] || cmake -S . -B "$build" >/dev/null
source=$(pwd)
# The system's folders and platform/ with its host, not the tests' virtual
# platform.
files="^$source/(shell|settings|usermaps|mapfile|launch|ipx|video|textui|platform/(?!virtual/))"
echo "== clang-tidy"
run-clang-tidy -quiet -p "$build" -j "${GK_JOBS:-$(nproc)}" "$files" >"$build/clang-tidy.log" 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E 'error:|warning:' | sort -u >&2
  echo "clang-tidy has findings; see $build/clang-tidy.log" >&2
  exit 1
}
echo "clang-tidy: no finding"
