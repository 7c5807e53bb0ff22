#!/usr/bin/env bash
# Installs the dependencies, builds everything, runs every test and fuzzes
# each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
bash tools/run-fuzz.sh 30
