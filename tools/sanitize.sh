#!/usr/bin/env bash
# Builds the tests with AddressSanitizer (LeakSanitizer comes with it on
# Linux) and UndefinedBehaviorSanitizer and runs the whole suite; any report
# stops the test that made it, and the run fails.
#
#   tools/sanitize.sh            core, command line and window tests
#   ZU10_SANITIZE_GUI=OFF tools/sanitize.sh    without the window tests
#
# Environment: ZU10_SANITIZE_DIR (build folder, default build-sanitize),
# ZU10_SANITIZE_CXX (compiler, default g++), ZU10_SANITIZE_JOBS (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ZU10_SANITIZE_DIR:-build-sanitize}
cxx=${ZU10_SANITIZE_CXX:-g++}
gui=${ZU10_SANITIZE_GUI:-ON}
jobs=${ZU10_SANITIZE_JOBS:-2}

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
# -O1 keeps the build and the run quick while the reports stay readable.
flags="$sanitizers -O1 -g -fno-omit-frame-pointer"

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers" \
  -DZU10_BUILD_GUI="$gui" -DZU10_BUILD_TESTS=ON

# Only what the tests run: the test programs and the programs they start.
# The list is read whole first: grep -q stops at its first match, and under
# pipefail the build tool's broken pipe would then count as "no such target"
# and leave that test program out of the run without a word.
targets=(zu10_tests)
known=$(cmake --build "$build" --target help)
for t in zu10_cli_tests zu10 zu10_gui_tests; do
  if grep -q "^$t:" <<<"$known"; then targets+=("$t"); fi
done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

# halt_on_error with abort: the first report ends the test program with a
# failure; leaks are reported at exit and fail it too.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1"
if [[ -f tools/lsan.supp ]]; then
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
fi
export QT_QPA_PLATFORM=offscreen

cd "$build"
# Test programs left out of this build show as *_NOT_BUILT; they are not run.
# Nor is the bash completion's test: it is a shell script, and it reaches
# emulated chips through the stand-in libusb, which this build does not make.
ctest --output-on-failure -j "$jobs" -E "_NOT_BUILT$|^zu10_bash_completion$"
