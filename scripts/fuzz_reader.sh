#!/usr/bin/env bash
# Shared by the reader fuzz scripts in test.d/: builds tests/fuzz/fuzz_NAME.cpp with the
# import library's sources and runs it on the corpus already copied to $out/corpus.
# With clang the target is a libFuzzer binary with AddressSanitizer (crashes, leaks and
# inputs running longer than 10 s fail the run) running for $seconds, with line tables only
# (its reports name files and lines; full debug information costs a tenth more compile
# time); without clang it is
# built with g++ and AddressSanitizer and runs the seed files (*.EXT) once.
# Usage (sourced): fuzz_reader NAME EXT   with $root, $out and $seconds set.
# The library sources are compiled once per compiler and flags, in parallel, into
# $VELTROP_BUILD_DIR/fuzz_objects/<compiler>; both fuzzers link the same objects. An object is
# rebuilt when its source or any header of the folders it comes from is newer.

# fuzz_compile_objects CXX FLAGS... : compiles the library sources, prints the object paths.
fuzz_compile_objects() {
  local cxx=$1
  shift
  local objdir=${VELTROP_BUILD_DIR:-$root/build}/fuzz_objects/$(basename "$cxx")
  mkdir -p "$objdir"
  local sources=("$root"/geometry/*.cpp "$root"/model/*.cpp)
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
  local newest_header
  newest_header=$(find "$root/geometry" "$root/model" "$root/platform" "$root/import" -name '*.h' \
    -printf '%T@\n' | sort -n | tail -1)
  local todo=() obj
  for f in "${sources[@]}"; do
    obj="$objdir/$(basename "$(dirname "$f")")_$(basename "$f" .cpp).o"
    if [ ! -f "$obj" ] || [ "$f" -nt "$obj" ] ||
       awk -v h="$newest_header" -v o="$(stat -c %Y "$obj")" 'BEGIN{exit !(h > o)}'; then
      todo+=("$f:$obj")
    fi
  done
  if [ ${#todo[@]} -gt 0 ]; then
    printf '%s\n' "${todo[@]}" | xargs -P "$(nproc 2>/dev/null || echo 2)" -I{} \
      sh -c 'src=${1%%:*}; obj=${1#*:}; shift; "$@" -c "$src" -o "$obj"' _ {} "$cxx" "$@" -I"$root" >&2
  fi
  for f in "${sources[@]}"; do
    echo "$objdir/$(basename "$(dirname "$f")")_$(basename "$f" .cpp).o"
  done
}

fuzz_reader() {
  local name=$1 ext=$2
  # The import library's NC1 reader (compiled in with the rest of import/) uses PCRE2.
  local pcre objects
  pcre=$(pkg-config --cflags --libs libpcre2-8)

  if command -v clang++ >/dev/null 2>&1; then
    local flags=(-std=c++20 -O1 -gline-tables-only -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
    mapfile -t objects < <(fuzz_compile_objects clang++ "${flags[@]}")
    # shellcheck disable=SC2086
    clang++ -std=c++20 -O1 -gline-tables-only -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
      -I"$root" "$root/tests/fuzz/fuzz_$name.cpp" "${objects[@]}" $pcre -o "$out/fuzz_$name"
    "$out/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
      -dict="$root/tests/fuzz/$name.dict" -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
      "$out/corpus"
  else
    echo "clang++ not found: running the seed files under AddressSanitizer only"
    local flags=(-std=c++20 -O1 -g -fsanitize=address,undefined)
    mapfile -t objects < <(fuzz_compile_objects g++ "${flags[@]}")
    # shellcheck disable=SC2086
    g++ -std=c++20 -O1 -g -fsanitize=address,undefined -DVLT_FUZZ_STANDALONE_MAIN \
      -I"$root" "$root/tests/fuzz/fuzz_$name.cpp" "${objects[@]}" $pcre -o "$out/fuzz_${name}_seeds"
    "$out/fuzz_${name}_seeds" "$out"/corpus/*."$ext"
  fi
  echo "fuzz_$name: no failure"
}
