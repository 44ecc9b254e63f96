#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviourSanitizer run of the whole test suite, in its own
# build folder (default build-asan). Not part of CI (too slow there); run it by hand:
#   bash scripts/asan.sh
# Leaks inside third-party libraries (Qt, Mesa, Firebird, dbus) are suppressed through
# tests/lsan.supp; our own code is never listed there. LSan matches a suppression against
# any frame of the allocation stack, so a leak of ours reached through a Qt callback can be
# hidden: when in doubt, run one test binary without LSAN_OPTIONS and read the stacks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELTROP_ASAN_BUILD_DIR:-$root/build-asan}
jobs=$(nproc 2>/dev/null || echo 2)
san="-fsanitize=address,undefined"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTROP_BUILD_TESTS=ON \
  -DVELTROP_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$san -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="$san" -DCMAKE_SHARED_LINKER_FLAGS="$san"
cmake --build "$build" -j "$jobs"
cd "$build"
ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}" \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp ${LSAN_OPTIONS:-}" \
UBSAN_OPTIONS="print_stacktrace=1 ${UBSAN_OPTIONS:-}" \
  xvfb-run -a ctest --output-on-failure -j4
