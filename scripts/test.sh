#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the layers, builds with
# warnings as errors, runs clang-tidy where it is installed, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
echo "== clang-format check"
git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  xargs -r clang-format --dry-run --Werror
echo "== layer check"
bash scripts/check-layers.sh
echo "== build"
build_dir="${VELMORA_BUILD_DIR:-build}"
bash scripts/build.sh -DVELMORA_WERROR=ON
if command -v run-clang-tidy >/dev/null 2>&1; then
  echo "== clang-tidy"
  run-clang-tidy -p "$build_dir" -j 2 -quiet "$(pwd)/src/" >"$build_dir/clang-tidy.log" 2>&1 ||
    { grep -E "(warning|error):" "$build_dir/clang-tidy.log" | sort -u; exit 1; }
else
  echo "== clang-tidy not installed: skipped"
fi
echo "== tests"
cd "$build_dir"
ctest --output-on-failure -j2 --timeout 300
