#!/usr/bin/env bash
# ThreadSanitizer check of the engine core's cooperative session: builds only that test in
# its own build folder with -DVELTROP_TSAN=ON and runs it; any report fails the check.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELTROP_TSAN_BUILD_DIR:-$root/build-tsan}
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTROP_TSAN=ON -DVELTROP_BUILD_TESTS=ON -DVELTROP_BUILD_BENCH=OFF > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target test_engine_coop -j "$jobs"
# halt_on_error makes the first race fail the run; the exit code says so.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 exitcode=66 ${TSAN_OPTIONS:-}" \
  "$build/bin/test_engine_coop" --gtest_repeat=3
echo "tsan_engine_core: no data race reported"
