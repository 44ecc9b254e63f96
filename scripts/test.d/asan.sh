#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviourSanitizer run of the whole test suite, in its own
# build folder (default build-asan, or $VELTROP_ASAN_BUILD_DIR). The test command runs it
# after the plain suite; by hand: bash scripts/test.d/asan.sh
# The benchmarks are built here too (so every test run compiles them) but not run.
# GCC's -fsanitize=undefined leaves out float-to-int overflow, so it is named on its own.
# Leaks inside third-party libraries (Qt, Mesa, Firebird, dbus) are suppressed through
# tests/lsan.supp; our own code is never listed there. LSan matches a suppression against
# any frame of the allocation stack, so a leak of ours reached through a Qt callback can be
# hidden: when in doubt, run one test binary without LSAN_OPTIONS and read the stacks.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELTROP_ASAN_BUILD_DIR:-$root/build-asan}
jobs=$(nproc 2>/dev/null || echo 2)
san="-fsanitize=address,undefined,float-cast-overflow"
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTROP_BUILD_TESTS=ON \
  -DVELTROP_BUILD_BENCH=ON -DCMAKE_CXX_FLAGS="$san -fno-omit-frame-pointer -fno-sanitize-recover=all" \
  -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san" > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs"
cd "$build"
# Mesa's software GL driver is loaded and unloaded at run time by the main window's GL
# view; an unloaded driver's allocations cannot be named (nor suppressed), so the tests that
# open it (the main window's test and every test named *_gl) run
# with the driver preloaded. Only those tests: a preloaded runtime would also check the Python
# helpers that other tests start.
gl_tests='^(test_main_window|test_.*_gl)$'
preload=""
dri=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
[ -f "$dri" ] && preload="$(gcc -print-file-name=libasan.so) $dri"
export ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 ${UBSAN_OPTIONS:-}"
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j "$jobs" -E "$gl_tests"
xvfb-run -a -s "-screen 0 1600x1000x24" env ${preload:+LD_PRELOAD="$preload"} ctest --output-on-failure -R "$gl_tests"
