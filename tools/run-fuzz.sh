#!/usr/bin/env bash
# Builds the fuzz targets with clang (address and undefined-behaviour
# sanitizers) in build-fuzz/ and fuzzes each in turn from its seeds.
#   tools/run-fuzz.sh [SECONDS [PATTERN]]
# SECONDS is the time for all targets together (default 30, as in CI),
# shared evenly and at least 5 per target; PATTERN picks targets by name.
# By hand: tools/run-fuzz.sh 900 key_value_file fuzzes one target 15 minutes.
# The corpus grows in build-fuzz/corpus/<target>/; a finding is written to
# build-fuzz/findings/ and ends the run with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-30}
pattern=${2:-}
build=build-fuzz

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  -DCMAKE_C_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$build" -DGK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${launcher[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target gk_fuzz_targets

targets=()
for binary in "$build"/fuzz/fuzz_*; do
  [[ -x $binary && $(basename "$binary") == *"$pattern"* ]] && targets+=("$binary")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz target matches '$pattern'" >&2; exit 1; }
seconds=$((total / ${#targets[@]}))
[ "$seconds" -ge 5 ] || seconds=5

mkdir -p "$build/findings"
# The targets write their files below a temporary directory; in memory the
# flushes to the disk cost nothing.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR=$(mktemp -d /dev/shm/gkfuzz.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
for binary in "${targets[@]}"; do
  name=$(basename "$binary")
  corpus="$build/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  GK_FUZZ_WRITE_SEEDS="$corpus" "$binary"
  echo "== $name: $seconds s"
  log="$build/findings/$name.log"
  status=0
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$corpus" >"$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' "$log" || true
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log" >&2
    echo "$name found a fault (exit $status); see $build/findings/" >&2
    exit 1
  fi
done
