#!/usr/bin/env bash
# Builds Veltrop (Release) with its benchmarks, then runs every test: the CTest suite is
# built and run once, under AddressSanitizer and UndefinedBehaviourSanitizer
# (scripts/test.d/asan.sh), followed by the other checks of scripts/test.d/ (ThreadSanitizer,
# fuzzers). VELTROP_PLAIN_TESTS=1 also builds the tests in the Release folder and runs the
# suite there first (GUI tests under xvfb-run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" test
export VELTROP_BUILD_DIR=${VELTROP_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)
if [ "${VELTROP_PLAIN_TESTS:-0}" = 1 ]; then
  bash "$root/scripts/build.sh" -DVELTROP_BUILD_TESTS=ON -DVELTROP_BUILD_BENCH=ON
  (cd "$VELTROP_BUILD_DIR" && xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j "$jobs")
else
  # The deliverables as shipped and the benchmarks (built, not timed).
  bash "$root/scripts/build.sh" -DVELTROP_BUILD_TESTS=OFF -DVELTROP_BUILD_BENCH=ON
fi
for extra in "$root"/scripts/test.d/*.sh; do
  [ -f "$extra" ] || continue
  echo "== $(basename "$extra")"
  bash "$extra"
done
