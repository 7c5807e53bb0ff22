#!/usr/bin/env bash
# Builds the benchmarks (RelWithDebInfo, in build-bench/), runs every
# benchmark program under build-bench/bench/ in turn and prints one table
# from the TABLE lines they print: each figure beside its reference,
# measured in the same run, and their ratio, and the machine it ran on.
#   tools/run-bench.sh [PATTERN]
# PATTERN picks programs by name. Each program's whole output is kept in
# build-bench/bench-logs/. JOBS sets the build's parallel jobs. Not run by CI.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern=${1:-}
build=build-bench

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
  -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}"

logs="$build/bench-logs"
mkdir -p "$logs"
rows=()
for binary in "$build"/bench/*/bench_*; do
  name=$(basename "$binary")
  [[ -x $binary && $name == *"$pattern"* ]] || continue
  echo "== $name" >&2
  status=0
  # A benchmark takes a couple of minutes at most; one that hangs is cut.
  timeout 300 "$binary" >"$logs/$name.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || echo "   $name ended with status $status; see $logs/$name.log" >&2
  # Colour escapes of a report may stand in front of a line.
  while IFS= read -r line; do rows+=("$line"); done < <(sed 's/\x1b\[[0-9;]*m//g' \
    "$logs/$name.log" | grep -a '^TABLE	' || true)
  grep -a -iE 'not installed|skip' "$logs/$name.log" | sed 's/^/   /' >&2 || true
done

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo
echo "Machine: $(nproc) cores, ${cpu:-unknown CPU}, $(uname -sr)"
echo
echo "| what | figure | reference | reference figure | ratio |"
echo "|---|---|---|---|---|"
for row in "${rows[@]}"; do
  IFS=$'\t' read -r _ what figure reference referenceFigure ratio <<<"$row"
  echo "| $what | $figure | $reference | $referenceFigure | $ratio |"
done
