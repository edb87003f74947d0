#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each for a bounded time from its seed
# corpus. A crash, a sanitizer report, a leak or a hung input fails the run;
# the input that did it is kept in build-fuzz/artifacts/. fuzz/README says
# how to run the targets for longer.
#
#   tools/fuzz.sh [seconds per target, default 60]
#
# Environment: ZU10_FUZZ_DIR (build folder, default build-fuzz),
# ZU10_FUZZ_CXX (clang++; default clang++-14, else clang++),
# ZU10_FUZZ_TARGETS (names to run, default all).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${ZU10_FUZZ_DIR:-build-fuzz}
cxx=${ZU10_FUZZ_CXX:-$(command -v clang++-14 || command -v clang++ || echo clang++)}

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
flags="-fsanitize=fuzzer-no-link $sanitizers -O1 -g -fno-omit-frame-pointer"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DZU10_BUILD_GUI=OFF -DZU10_BUILD_TESTS=OFF -DZU10_FUZZ=ON

targets=()
if [[ -n "${ZU10_FUZZ_TARGETS:-}" ]]; then
  read -r -a targets <<<"$ZU10_FUZZ_TARGETS"
else
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$build" -j "${ZU10_FUZZ_JOBS:-2}" --target "${targets[@]}"

# The longest input each target is given. libFuzzer's own default is the
# largest seed, which would never try the longer inputs the program takes:
#   config_file_fuzz  a configuration file, up to the 1 MiB that zu10 opens
#   images_fuzz       the model byte, the main image (513) and the store (4097);
#                     the target reads no more
#   unit_link_fuzz    one line byte per byte the unit sends: the probe and
#                     identification, a whole read, the write's acknowledgements
#                     and a whole verify of the current layout, with room for
#                     added bytes and time-outs
declare -A max_len=([config_file_fuzz]=1048576 [images_fuzz]=4611 [unit_link_fuzz]=16384)

mkdir -p "$build/artifacts" "$build/logs"
failed=()
for t in "${targets[@]}"; do
  # New inputs go to a working folder; the committed seeds stay as they are.
  work="$build/corpus/$t"
  mkdir -p "$work"
  args=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$build/artifacts/$t-")
  [[ -f "fuzz/$t.dict" ]] && args+=(-dict="fuzz/$t.dict")
  [[ -n "${max_len[$t]:-}" ]] && args+=(-max_len="${max_len[$t]}")
  echo "=== $t: $seconds s"
  if "$build/fuzz/$t" "${args[@]}" "$work" "fuzz/corpus/$t" >"$build/logs/$t.log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$t.log")
    echo "=== $t: passed, ${runs:-?} runs"
  else
    failed+=("$t")
    tail -n 60 "$build/logs/$t.log"
    echo "=== $t: FAILED (log: $build/logs/$t.log, input: $build/artifacts/)"
  fi
done

if ((${#failed[@]})); then
  echo "fuzz targets failed: ${failed[*]}"
  exit 1
fi
