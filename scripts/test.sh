#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
echo "== clang-format check"
git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  xargs -r clang-format --dry-run --Werror
echo "== build"
bash scripts/build.sh
echo "== tests"
cd "${VELMORA_BUILD_DIR:-build}"
ctest --output-on-failure -j2 --timeout 300
