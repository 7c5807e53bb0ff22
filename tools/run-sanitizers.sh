#!/usr/bin/env bash
# The sanitizer pass: builds the system and its in-process test programs
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-sanitize/
# and runs those tests. Any sanitizer report fails the run: UBSan stops at
# the first report (-fno-sanitize-recover), ASan too, and a leak ends the
# test program with a failure. tools/lsan.supp names the leaks of system
# libraries that are not the project's.
#   tools/run-sanitizers.sh [BUILD_DIR]     (GK_JOBS: parallel jobs, default nproc)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-sanitize}
source=$(pwd)
jobs=${GK_JOBS:-$(nproc)}

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGK_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$jobs" --target gk_in_process_tests

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$source/tools/lsan.supp:print_suppressions=0
echo "== sanitizer pass"
ctest --test-dir "$build" -L in_process --output-on-failure -j"$jobs" --timeout 600
