#!/usr/bin/env bash
# Configures and builds the project in ./build: every target, or only the
# targets named (scripts/build.sh uxa uxa-demo).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${UXA_BUILD_DIR:-build}
generator=()
if command -v ninja >/dev/null 2>&1; then generator=(-G Ninja); fi
# Configure every time: the folders are discovered when CMake runs.
if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" >/dev/null
else
  cmake -S . -B "$BUILD_DIR" "${generator[@]}" -DCMAKE_BUILD_TYPE=${UXA_BUILD_TYPE:-RelWithDebInfo}
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$(nproc)" "${targets[@]}"
