#!/usr/bin/env bash
# Installs the dependencies, builds everything with warnings as errors,
# runs every test, builds and checks the Debian package, runs clang-tidy,
# the sanitizer pass, and fuzzes each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGK_WERROR=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
bash tools/check-package.sh build
bash tools/run-tidy.sh build
bash tools/run-sanitizers.sh build-sanitize
bash tools/run-fuzz.sh 30
