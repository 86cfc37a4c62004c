#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and UBSan) in
# ./build-fuzz (or $VELMORA_FUZZ_BUILD_DIR) and runs each for the given number
# of seconds (default 60), one after the other, starting from its seed corpus
# and the fault reproducers. Each target's growing corpus is kept in
# $build/fuzz/work/<target>; an input that breaks a target is written there as
# crash-*, leak-*, oom-* or timeout-*: keep it as tests/data/faults/<target>-<fault>
# once the fault is mended. Optional further arguments name the targets to run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
build_dir="$(realpath -m "${VELMORA_FUZZ_BUILD_DIR:-build-fuzz}")"
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(picture_read gif_read gif_roundtrip color_text hairstyle_name stored_settings language_file handover_frame
    client_record hairstyle_geometry)
fi

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends clang libclang-rt-dev
fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVELMORA_FUZZ=ON -DVELMORA_BENCH=OFF
cmake --build "$build_dir" -j2 --target "${targets[@]/#/fuzz_}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1:quarantine_size_mb=64}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for target in "${targets[@]}"; do
  work="$build_dir/fuzz/work/$target"
  mkdir -p "$work"
  echo "== $target for ${seconds}s"
  # The seeds and the fault reproducers first, as a check (picture_read also
  # replays our GIF reader's), then fuzzing into the work corpus.
  rm -rf "$work/faults" && mkdir -p "$work/faults"
  prefixes=("$target")
  if [ "$target" = picture_read ]; then prefixes+=(gif_read); fi
  for prefix in "${prefixes[@]}"; do
    for fault in tests/data/faults/"$prefix"-*; do
      if [ -e "$fault" ]; then cp "$fault" "$work/faults/"; fi
    done
  done
  if ! "$build_dir/fuzz/fuzz_$target" -runs=0 "fuzz/corpus/$target" "$work/faults" >"$work/replay.log" 2>&1; then
    echo "$target fails on its seeds or reproducers, see $work/replay.log"; status=1; continue
  fi
  cp -n fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
  if ! (cd "$work" && "$build_dir/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 . >"fuzz.log" 2>&1); then
    echo "$target found a fault: see $work/fuzz.log"; status=1
  fi
  grep -E "stat::number_of_executed_units|stat::new_units_added" "$work/fuzz.log" | sed "s/^/  /" || true
done
exit $status
