#!/usr/bin/env bash
# AddressSanitizer + UndefinedBehaviourSanitizer run of the whole test suite, in its own
# build folder (default build-asan, or $VELTROP_ASAN_BUILD_DIR). The test command runs it
# after the plain suite; by hand: bash scripts/test.d/asan.sh
# The benchmarks are built here too (so every test run compiles them) but not run: their own
# sources without optimisation, debug information or instrumentation (they link the
# instrumented libraries).
# Compiled by clang (installed with the fuzzers' toolchain): it builds the instrumented tree
# in about 40 % less processor time than GCC (a unity batch of test sources at -O0 with
# AddressSanitizer: 22 s against 38 s; a library batch at -O1 -g1 with both sanitizers: 63 s
# against 78 s). clang links the sanitizer runtime into each program, and the shared
# libraries take its symbols from the program that loads them
# (VELTROP_SANITIZER_RUNTIME_IN_PROGRAMS: they link without --no-undefined here; the
# ThreadSanitizer build, by GCC, still checks it). Float-to-int overflow is named on its own
# (GCC's -fsanitize=undefined leaves it out, clang's includes it).
# Leaks inside third-party libraries (Qt, Mesa, Firebird, dbus) are suppressed through
# tests/lsan.supp; our own code is never listed there. LSan matches a suppression against
# any frame of the allocation stack, so a leak of ours reached through a Qt callback can be
# hidden: when in doubt, run one test binary without LSAN_OPTIONS and read the stacks.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELTROP_ASAN_BUILD_DIR:-$root/build-asan}
jobs=$(nproc 2>/dev/null || echo 2)
san="-fsanitize=address,undefined,float-cast-overflow"
# The libraries at -O1 with line tables only (-g1): the sanitizers' reports still name files
# and lines, UBSan's checks cost the compiler half as much as at -O0, and the suite runs
# faster. The test programs' own sources stay at -O0 without debug information (their
# failures name file and line through GoogleTest; a sanitizer report names their functions)
# and carry AddressSanitizer but not UBSan, which at -O0 costs a third of their compile time
# and checks only the test code: every library they drive keeps both. Every target is
# compiled in unity batches (VELTROP_UNITY_BUILD). mold links the hundred test programs in a
# fraction of the default linker's time.
link="$san"
command -v mold >/dev/null 2>&1 && link="$link -fuse-ld=mold"
mkdir -p "$build"
# Mesa's software GL driver is loaded and unloaded at run time by every OpenGL view; an
# unloaded driver's allocations cannot be named (nor suppressed), so the tests that make a GL
# context (CTest label "gl", given by vlt_add_test's GL flag; the GUI test main fails a
# program that loads a GL driver without it) run with the driver preloaded, through their own
# test environment. Only those tests: a preloaded runtime would also check the Python helpers
# that other tests start.
# The runtime is part of each program, so the driver alone is preloaded.
preload=""
dri=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
[ -f "$dri" ] && preload="$dri"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTROP_BUILD_TESTS=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DVELTROP_SANITIZER_RUNTIME_IN_PROGRAMS=ON \
  -DVELTROP_BUILD_BENCH=ON -DCMAKE_CXX_FLAGS="$san -fno-omit-frame-pointer -fno-sanitize-recover=all" \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DVELTROP_TEST_COMPILE_OPTIONS="-g0;-fno-sanitize=undefined;-fno-sanitize=float-cast-overflow" \
  -DVELTROP_BENCH_COMPILE_OPTIONS="-O0;-g0;-fno-sanitize=all" \
  -DVELTROP_UNITY_BUILD=ON \
  -DVELTROP_GL_TEST_PRELOAD="$preload" \
  -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j "$jobs"
cd "$build"
# intercept_tls_get_addr=0 (GCC's sanitizer runtime is imported from clang's, so both have this
# interceptor): GCC 12's runtime takes a dynamic TLS block whose start lies 16 bytes
# past a page boundary for one with glibc 2.19's header and reads the two words before it as
# the block's place and size; when a malloc'd block lands there by chance, the leak check's
# tracer follows them and dies ("Tracer caught signal 11") after the test has passed. Without
# the interceptor the tracer still scans every thread's static TLS and stack; only the TLS of
# libraries loaded later (Qt's plugins, the GL driver) is left out of the roots.
export ASAN_OPTIONS="detect_leaks=1 intercept_tls_get_addr=0 ${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp ${LSAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 ${UBSAN_OPTIONS:-}"
# One CTest run: each GUI test starts its own X server (tests/support/with_display.sh) and
# takes a slot of the "displays" resource, one slot per four cores (one GUI test at a time on
# two cores, beside the headless tests; see tests/CMakeLists.txt). Twice as many tests as
# cores: many of them wait (on timers, on the database, on their workers), and a run of one
# per core left a third of the processors idle.
displays=$((jobs / 4)); [ "$displays" -ge 1 ] || displays=1
printf '{"version":{"major":1,"minor":0},"local":[{"displays":[{"id":"0","slots":%d}]}]}\n' "$displays" > "$build/displays.json"
ctest --output-on-failure -j "$((jobs * 2))" --resource-spec-file "$build/displays.json"
