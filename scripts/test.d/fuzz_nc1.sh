#!/usr/bin/env bash
# Fuzzes the NC1 reader for a short while (FUZZ_SECONDS, default 60), starting from (and
# replaying) its corpus: the NC1 fixtures. With clang the target is a libFuzzer binary with
# AddressSanitizer (crashes, leaks and inputs running longer than 10 s fail the run);
# without clang the target is built with g++ and AddressSanitizer and runs the seed files
# once. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${VELTROP_BUILD_DIR:-$root/build}/fuzz_nc1
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out/corpus" "$out/artifacts"

sources=("$root"/tests/fuzz/fuzz_nc1.cpp "$root"/geometry/*.cpp "$root"/model/*.cpp)
# The headless stand-ins only: a platform source that includes a Qt header (or one of
# ours that does) stays out of the fuzz build.
for f in "$root"/platform/*.cpp; do
  base=$(basename "$f" .cpp)
  if ! grep -qE '#include <Q' "$f" "$root/platform/$base.h" 2>/dev/null; then sources+=("$f"); fi
done
for f in "$root"/import/*.cpp; do
  [ "$(basename "$f")" = exports.cpp ] || sources+=("$f")
done
pcre=$(pkg-config --cflags --libs libpcre2-8)

cp "$root"/tests/fixtures/nc1/*.nc1 "$out/corpus/"
for f in "$root"/tests/fuzz/regressions/*.nc1; do [ -f "$f" ] && cp "$f" "$out/corpus/"; done

if command -v clang++ >/dev/null 2>&1; then
  # shellcheck disable=SC2086
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "${sources[@]}" $pcre -o "$out/fuzz_nc1"
  "$out/fuzz_nc1" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
    -dict="$root/tests/fuzz/nc1.dict" -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
    "$out/corpus"
else
  echo "clang++ not found: running the seed files under AddressSanitizer only"
  # shellcheck disable=SC2086
  g++ -std=c++20 -O1 -g -fsanitize=address,undefined -DVLT_FUZZ_STANDALONE_MAIN \
    -I"$root" "${sources[@]}" $pcre -o "$out/fuzz_nc1_seeds"
  "$out/fuzz_nc1_seeds" "$out"/corpus/*.nc1
fi
echo "fuzz_nc1: no failure"
