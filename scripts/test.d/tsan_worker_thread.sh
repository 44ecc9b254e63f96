#!/usr/bin/env bash
# ThreadSanitizer check of the worker thread component (start, stop, terminate delivered on
# the owner's thread): builds only its test in the TSan build folder and runs it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELTROP_TSAN_BUILD_DIR:-$root/build-tsan}
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTROP_TSAN=ON -DVELTROP_BUILD_TESTS=ON -DVELTROP_BUILD_BENCH=OFF > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target test_vlt_thread -j "$jobs"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 exitcode=66 ${TSAN_OPTIONS:-}" \
  "$build/bin/test_vlt_thread" --gtest_repeat=3
echo "tsan_worker_thread: no data race reported"
