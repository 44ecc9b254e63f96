#!/usr/bin/env bash
# Fuzzes the DXF reader for a short while (FUZZ_SECONDS, default 60), starting from the DXF
# fixtures, the stored findings and (with ezdxf) the generated drawings. Exits non-zero on
# any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${VELTROP_BUILD_DIR:-$root/build}/fuzz
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out/corpus" "$out/artifacts"
# shellcheck source=../fuzz_reader.sh
source "$root/scripts/fuzz_reader.sh"

# A corpus file's first byte is the target's mode: the DXF drawings get mode 0 in front, the
# stored findings (in corpus form already) go in as they are.
with_mode() { for f in "$@"; do { printf '\000'; cat "$f"; } > "$out/corpus/$(basename "$f")"; done; }
with_mode "$root"/tests/fixtures/dxf/*.dxf
cp "$root"/tests/fuzz/regressions/*.dxf "$out/corpus/"
if /usr/bin/python3 -c "import ezdxf" 2>/dev/null; then
  /usr/bin/python3 "$root/tests/fixtures/dxf/generate.py" --out "$out/generated" >/dev/null
  with_mode "$out"/generated/*.dxf
fi
fuzz_reader dxf dxf
