#!/usr/bin/env bash
# Builds Veltrop with its tests and benchmarks and runs every test (GUI tests under xvfb-run).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" test
export VELTROP_BUILD_DIR=${VELTROP_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh" -DVELTROP_BUILD_TESTS=ON -DVELTROP_BUILD_BENCH=ON
jobs=$(nproc 2>/dev/null || echo 2)
cd "$VELTROP_BUILD_DIR"
xvfb-run -a -s "-screen 0 1600x1000x24" ctest --output-on-failure -j "$jobs"
# Extra checks (sanitizer builds, fuzzers) live beside this script.
for extra in "$root"/scripts/test.d/*.sh; do
  [ -f "$extra" ] || continue
  echo "== $(basename "$extra")"
  bash "$extra"
done
