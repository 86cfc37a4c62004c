#!/usr/bin/env bash
# Configures and builds into ./build (or $VELMORA_BUILD_DIR) with two jobs, in
# Release (or $VELMORA_BUILD_TYPE): the run command and the test command share
# that build, so neither rebuilds everything after the other.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${VELMORA_BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${VELMORA_BUILD_TYPE:-Release}" "$@"
cmake --build "$build_dir" -j2
