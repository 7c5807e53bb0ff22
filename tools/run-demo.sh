#!/usr/bin/env bash
# Builds the Mapper, makes a fresh demo game directory (stand-ins for the
# game and COMMIT, a GORVASH.CFG, a map folder) and starts the Mapper in it,
# so that its first-run prompts show at once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target gkmapper gk_make_demo gk_demo_program

demo=build/demo
rm -rf "$demo"
maps=()
if [ -d ../shared/maps ]; then maps=(--maps ../shared/maps); fi
# The Mapper keeps DAVERAVE.INI and DAVERAVE.DSC beside its executable: a
# copy of its own makes every demo a first run, with the demo's descriptions.
build/tools/demo/gk_make_demo "${maps[@]}" --mapper "$demo/MAPPER" "$demo/GORVASH"
cp build/gkmapper "$demo/MAPPER/"
if [ -f build/gklaunch.com ]; then cp build/gklaunch.com "$demo/MAPPER/"; fi
cd "$demo/GORVASH"
exec ../MAPPER/gkmapper
