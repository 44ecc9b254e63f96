#!/usr/bin/env bash
# ThreadSanitizer checks of the code that threads share: the engine core's cooperative
# session, the engine libraries' runs on three workers at once over one session, and the
# worker thread component (start, stop, terminate delivered on the
# owner's thread). Builds only their tests, in one TSan build folder, and runs each a few
# times; the first reported race fails the check.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELTROP_TSAN_BUILD_DIR:-$root/build-tsan}
jobs=$(nproc 2>/dev/null || echo 2)
tests=(test_engine_coop test_engine_libraries test_vlt_thread)
mkdir -p "$build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELTROP_TSAN=ON -DVELTROP_BUILD_TESTS=ON -DVELTROP_BUILD_BENCH=OFF > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target "${tests[@]}" -j "$jobs"
for t in "${tests[@]}"; do
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 exitcode=66 ${TSAN_OPTIONS:-}" \
    "$build/bin/$t" --gtest_repeat=3
  echo "$t: no data race reported"
done
