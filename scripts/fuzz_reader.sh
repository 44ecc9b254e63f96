#!/usr/bin/env bash
# Shared by the reader fuzz scripts in test.d/: builds tests/fuzz/fuzz_NAME.cpp with the
# import library's sources and runs it on the corpus already copied to $out/corpus.
# With clang the target is a libFuzzer binary with AddressSanitizer (crashes, leaks and
# inputs running longer than 10 s fail the run) running for $seconds; without clang it is
# built with g++ and AddressSanitizer and runs the seed files (*.EXT) once.
# Usage (sourced): fuzz_reader NAME EXT   with $root, $out and $seconds set.
fuzz_reader() {
  local name=$1 ext=$2
  local sources=("$root/tests/fuzz/fuzz_$name.cpp" "$root"/geometry/*.cpp "$root"/model/*.cpp)
  local f base
  # The headless stand-ins only: a platform source that includes a Qt header (or one of
  # ours that does) stays out of the fuzz build.
  for f in "$root"/platform/*.cpp; do
    base=$(basename "$f" .cpp)
    if ! grep -qE '#include <Q' "$f" "$root/platform/$base.h" 2>/dev/null; then sources+=("$f"); fi
  done
  for f in "$root"/import/*.cpp; do
    [ "$(basename "$f")" = exports.cpp ] || sources+=("$f")
  done
  # The import library's NC1 reader (compiled in with the rest of import/) uses PCRE2.
  local pcre
  pcre=$(pkg-config --cflags --libs libpcre2-8)

  if command -v clang++ >/dev/null 2>&1; then
    # shellcheck disable=SC2086
    clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      -I"$root" "${sources[@]}" $pcre -o "$out/fuzz_$name"
    "$out/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
      -dict="$root/tests/fuzz/$name.dict" -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
      "$out/corpus"
  else
    echo "clang++ not found: running the seed files under AddressSanitizer only"
    # shellcheck disable=SC2086
    g++ -std=c++20 -O1 -g -fsanitize=address,undefined -DVLT_FUZZ_STANDALONE_MAIN \
      -I"$root" "${sources[@]}" $pcre -o "$out/fuzz_${name}_seeds"
    "$out/fuzz_${name}_seeds" "$out"/corpus/*."$ext"
  fi
  echo "fuzz_$name: no failure"
}
