#!/usr/bin/env bash
# Fuzzes the DXF reader for a short while (FUZZ_SECONDS, default 60). With clang the target
# is a libFuzzer binary with AddressSanitizer (crashes, leaks and inputs running longer than
# 10 s fail the run); without clang the target is built with g++ and AddressSanitizer and
# runs the seed files once. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${VELTROP_BUILD_DIR:-$root/build}/fuzz
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out/corpus" "$out/artifacts"

sources=("$root"/tests/fuzz/fuzz_dxf.cpp "$root"/geometry/*.cpp "$root"/model/*.cpp)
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
pcre=$(pkg-config --cflags --libs libpcre2-8)

cp "$root"/tests/fixtures/dxf/*.dxf "$root"/tests/fuzz/regressions/*.dxf "$out/corpus/"
if /usr/bin/python3 -c "import ezdxf" 2>/dev/null; then
  /usr/bin/python3 "$root/tests/fixtures/dxf/generate.py" --out "$out/generated" >/dev/null
  cp "$out"/generated/*.dxf "$out/corpus/"
fi

if command -v clang++ >/dev/null 2>&1; then
  clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "${sources[@]}" $pcre -o "$out/fuzz_dxf"
  "$out/fuzz_dxf" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
    -dict="$root/tests/fuzz/dxf.dict" -artifact_prefix="$out/artifacts/" -print_final_stats=1 \
    "$out/corpus"
else
  echo "clang++ not found: running the seed files under AddressSanitizer only"
  g++ -std=c++20 -O1 -g -fsanitize=address,undefined -DVLT_FUZZ_STANDALONE_MAIN \
    -I"$root" "${sources[@]}" $pcre -o "$out/fuzz_dxf_seeds"
  "$out/fuzz_dxf_seeds" "$out"/corpus/*.dxf
fi
echo "fuzz_dxf: no failure"
