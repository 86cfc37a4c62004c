#!/usr/bin/env bash
# Installs what is missing, checks the formatting and the layers, builds in
# Release with warnings as errors, runs clang-tidy where it is installed, runs
# every test, builds the Debian package and checks what it holds; then the whole
# suite once more under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
bash scripts/install-deps.sh
echo "== clang-format check"
git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'tools/*.cpp' 'tools/*.h' 'fuzz/*.cpp' 'fuzz/*.h' |
  xargs -r clang-format --dry-run --Werror
echo "== layer check"
bash scripts/check-layers.sh
echo "== build (Release)"
build_dir="${VELMORA_BUILD_DIR:-build}"
# Release, as the package is built: the optimizer's warnings only show there.
VELMORA_BUILD_TYPE=Release bash scripts/build.sh -DVELMORA_WERROR=ON
if command -v run-clang-tidy >/dev/null 2>&1; then
  echo "== clang-tidy"
  run-clang-tidy -p "$build_dir" -j 2 -quiet "$(pwd)/src/" >"$build_dir/clang-tidy.log" 2>&1 ||
    { grep -E "(warning|error):" "$build_dir/clang-tidy.log" | sort -u; exit 1; }
else
  echo "== clang-tidy not installed: skipped"
fi
echo "== tests"
(cd "$build_dir" && ctest --output-on-failure -j2 --timeout 300)

echo "== Debian package"
rm -f "$build_dir"/velmora9_*.deb
cmake --build "$build_dir" -j2 --target package
bash scripts/check-package.sh "$build_dir"

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer,
# so memory faults and undefined behaviour fail the tests instead of hiding in them.
# VELMORA_SANITIZE=0 skips it (for a quick local run).
if [ "${VELMORA_SANITIZE:-1}" = 1 ]; then
  echo "== tests under AddressSanitizer and UndefinedBehaviorSanitizer"
  cd "$root"
  sanitize="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
  # With debug information, so that a report names the lines.
  VELMORA_BUILD_TYPE=RelWithDebInfo VELMORA_BUILD_DIR="${VELMORA_SANITIZE_BUILD_DIR:-build-sanitize}" \
    bash scripts/build.sh -DVELMORA_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
  cd "${VELMORA_SANITIZE_BUILD_DIR:-build-sanitize}"
  # Leaks inside the toolkit's and the system libraries' one-time set-up are not ours to mend.
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j2 --timeout 300
fi
