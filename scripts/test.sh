#!/usr/bin/env bash
# Builds and runs every test: the program, its libraries, the benchmarks (built, not timed)
# and the CTest suite are built once, under AddressSanitizer and UndefinedBehaviourSanitizer,
# and the suite runs there (scripts/test.d/asan.sh), followed by the other checks of
# scripts/test.d/ (ThreadSanitizer, with the fuzzers running beside it). VELTROP_RELEASE_BUILD=1 also builds the
# deliverables and benchmarks in Release (build/) first; VELTROP_PLAIN_TESTS=1 builds the
# tests there too and runs the suite against the Release libraries first (each GUI test on
# an X server of its own).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" test
export VELTROP_BUILD_DIR=${VELTROP_BUILD_DIR:-$root/build}
jobs=$(nproc 2>/dev/null || echo 2)
if [ "${VELTROP_PLAIN_TESTS:-0}" = 1 ]; then
  bash "$root/scripts/build.sh" -DVELTROP_BUILD_TESTS=ON -DVELTROP_BUILD_BENCH=ON
  (cd "$VELTROP_BUILD_DIR" && ctest --output-on-failure -j "$jobs")
elif [ "${VELTROP_RELEASE_BUILD:-0}" = 1 ]; then
  # The deliverables as shipped and the benchmarks (built, not timed); the tests' support
  # libraries are configured for the benchmarks that use them, the test programs not built.
  cmake -S "$root" -B "$VELTROP_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-Release} \
    -DVELTROP_BUILD_TESTS=ON -DVELTROP_BUILD_BENCH=ON
  cmake --build "$VELTROP_BUILD_DIR" -j "$jobs" --target Veltrop vltp vlt1 vlt2 vlt3 vlt4 vlt5 vltnest vlt_benchmarks
fi
# The sanitizer suite first; then the fuzzers (each runs for a fixed time, on one core) beside
# the ThreadSanitizer build and run, so that their minutes overlap. Each check's output is
# printed whole; the command fails when any check fails.
bash "$root/scripts/test.d/asan.sh"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
(
  for fuzz in "$root"/scripts/test.d/fuzz_*.sh; do
    [ -f "$fuzz" ] || continue
    echo "== $(basename "$fuzz")"
    bash "$fuzz" || exit 1
  done
) > "$logs/fuzz.log" 2>&1 &
fuzz_pid=$!
status=0
for extra in "$root"/scripts/test.d/*.sh; do
  case "$(basename "$extra")" in asan.sh|fuzz_*.sh) continue ;; esac
  echo "== $(basename "$extra")"
  bash "$extra" || status=1
done
wait "$fuzz_pid" || status=1
cat "$logs/fuzz.log"
[ "$status" = 0 ] || { echo "test command: a check failed (see above)"; exit 1; }
