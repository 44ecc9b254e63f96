#!/usr/bin/env bash
# ThreadSanitizer checks of the code that threads share: the engine core's cooperative
# session, the engine libraries' runs on three workers at once over one session (engine 1's full run among them), the worker
# thread component (start, stop, terminate delivered on the owner's
# thread), the sheet view's pass while a worker writes the alert lines and counts it
# reads, an engine worker handing progress snapshots to the view while it paints, engine 5 stopped from another thread that reads its pictures, and nesting run control's workers, adoption and stops, and the post-nesting check while the view paints. Builds only their tests, in one TSan build folder, and runs each a few times (an
# entry "test:filter" runs only the named cases); the first reported race fails the check.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELTROP_TSAN_BUILD_DIR:-$root/build-tsan}
jobs=$(nproc 2>/dev/null || echo 2)
tests=(test_engine_coop test_engine_libraries test_vlt_thread "test_sheet_view:SheetView.WorkersWriting*"
  "test_progress_painting:ProgressPainting.AWorkerAskingForRepaints*" "test_engine2_threads:Engine2Runs.AStopFromAnotherThread*"
  "test_engine1:Engine1/Engine1Jobs.ThreeWorkersNestSoundLayoutsAboveTheFloor/NotchedSheet"
  "test_engine5_threads:Engine5Run.AStopFromAnotherThread*")
# The cooperative barrier: three workers adopting, cancel, stop and a leaver while others wait.
tests+=(test_coop_barrier)
# Engine 4's run on three workers meeting at the cooperative session's barrier, one of
# them throwing.
tests+=("test_engine4:Engine4Barrier.*:Engine4/Engine4Throwing.*")
# Nesting run control over fake engines: workers copying while a result is adopted, stops,
# a throwing engine, a late start timer; the longest run, so it starts first and the others
# share the cores beside it.
tests=(test_nesting_run "${tests[@]}")
# The message reporter: a worker's question answered, and released by a wait of the GUI
# thread begun inside its box; the progress window's reading of the workers' results.
tests+=(test_qt_message_reporter test_progress_ticks)
# The Matrix candidate points of three workers at once, each with its own generator.
tests+=("test_matrix_candidates:Matrix.WorkersBuildAtOnce*")
# Engine 5's gravity slides stopped while test drawing pauses, a thread reading the pictures.
tests+=("test_engine5_gravity_threads:GravityRun.AStopWithTestDrawing*:GravityFixture.AStopEnds*")
# The check after a run on its worker while the sheet view paints under the paint lock.
tests+=("test_post_run_check_threads:PostRunCheckThreads.*")
mkdir -p "$build"
# -O1 with line tables: what ThreadSanitizer's reports need, in less build time than -O2 -g;
# unity batches as in the sanitizer suite's build. The test programs' own sources (at -O0)
# without debug information, as in the sanitizer suite: a report still names their functions,
# and the libraries' frames keep their files and lines.
link=""
command -v mold >/dev/null 2>&1 && link="-fuse-ld=mold"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" \
  -DVELTROP_TEST_COMPILE_OPTIONS="-g0" -DVELTROP_TSAN=ON -DVELTROP_UNITY_BUILD=ON -DVELTROP_BUILD_TESTS=ON -DVELTROP_BUILD_BENCH=OFF > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
targets=()
for entry in "${tests[@]}"; do targets+=("${entry%%:*}"); done
cmake --build "$build" --target "${targets[@]}" -j "$jobs"
# The programs run $jobs at a time (each mostly waits on its workers and timers, about one
# core busy), each one's output kept apart and printed whole, in the list's order.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
run_one() {
  local entry=$1 t=${1%%:*} filter='*'
  [[ "$entry" == *:* ]] && filter=${entry#*:}
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 exitcode=66 suppressions=$root/tests/tsan_qt.supp ${TSAN_OPTIONS:-}" \
    "$build/bin/$t" --gtest_repeat=3 --gtest_filter="$filter" && echo "$t: no data race reported"
}
i=0
for entry in "${tests[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  ( if run_one "$entry" > "$logs/$i.log" 2>&1; then echo 0; else echo $?; fi > "$logs/$i.rc" ) &
  i=$((i + 1))
done
wait
status=0
for ((n = 0; n < i; n++)); do
  cat "$logs/$n.log"
  [ "$(cat "$logs/$n.rc")" = 0 ] || { echo "${tests[$n]%%:*}: failed (exit $(cat "$logs/$n.rc"))"; status=1; }
done
exit $status
