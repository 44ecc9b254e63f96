#!/usr/bin/env bash
# Fuzzes the NC1 reader for a short while (FUZZ_SECONDS, default 60), starting from (and
# replaying) the NC1 fixtures and the stored findings. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${VELTROP_BUILD_DIR:-$root/build}/fuzz_nc1
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out/corpus" "$out/artifacts"
# shellcheck source=../fuzz_reader.sh
source "$root/scripts/fuzz_reader.sh"

# A corpus file's first byte is the target's mode: plain NC1 files get mode 0 in front, the
# stored findings in corpus form (nc1-*.fuzzinput) go in as they are.
for f in "$root"/tests/fixtures/nc1/*.nc1 "$root"/tests/fuzz/regressions/*.nc1; do
  [ -f "$f" ] && { printf '\000'; cat "$f"; } > "$out/corpus/$(basename "$f")"
done
for f in "$root"/tests/fuzz/regressions/nc1-*.fuzzinput; do [ -f "$f" ] && cp "$f" "$out/corpus/"; done
fuzz_reader nc1 nc1
