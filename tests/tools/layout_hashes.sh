#!/usr/bin/env bash
# Layout hashes of the engines' seeded runs: a change that keeps every rule must keep them.
#
#   tests/tools/layout_hashes.sh VLTNEST OUT_DIR [JOBS]
#
# Runs vltnest on the fixture table below (engine 1 with one and three workers and engine 4
# with one worker, seeds 1 and 2; engines 2 and 3 with seed 1: 96 runs), each with
# `--sheets 3 --time-limit 600 --layout-out`, and prints one line per run: its name and the
# first 16 hex digits of the sha256 of its layout files in sheet order. Engine 4 with three
# workers is left out to keep the list short (its barrier takes the lowest worker's of equal
# stages, so its runs repeat as well; bench/README.md).
# Compare two builds with `diff` of the printed lists; the libraries are taken from the
# program's own folder, so a copied build keeps its own.
set -euo pipefail
vltnest=$(realpath "$1")
out=$2
jobs=${3:-$(nproc)}
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
fixtures=(
  "nesting/shop_mix_12 0" "nesting/equal_plates_with_holes 0" "nesting/small_parts_into_holes 1"
  "nesting/hole_takes_several_plates 1" "nesting/free_strip_beside_layout 0"
  "nesting/identical_brackets_20 0" "nesting/flange_holes_closed_to_parts 0" "layouts/shop_mix 0"
  "layouts/flanges_60 0" "layouts/mixed_part_set 0" "layouts/holes_and_circles 0" "layouts/l_parts_40 0"
)
runs=()
for f in "${fixtures[@]}"; do
  set -- $f
  for r in "1 1 1" "1 1 2" "1 3 1" "1 3 2" "4 1 1" "4 1 2" "2 1 1" "3 1 1"; do
    set -- $f $r
    runs+=("$1 $2 $3 $4 $5")
  done
done
run_one() {
  local set=$1 holes=$2 engine=$3 workers=$4 seed=$5
  local name
  name="$(echo "$set" | tr / _)-e${engine}w${workers}s${seed}"
  rm -f "$out/$name"*.json
  LD_LIBRARY_PATH=$(dirname "$vltnest") "$vltnest" --engine "$engine" --workers "$workers" --seed "$seed" --holes "$holes" --sheets 3 \
    --time-limit 600 --layout-out "$out/$name.json" "$root/tests/fixtures/$set.json" >"$out/$name.log" 2>&1 || true
  local files
  files=$(ls "$out/$name"*.json 2>/dev/null | sort)
  if [ -z "$files" ]; then
    echo "$name none"
  else
    # shellcheck disable=SC2086
    echo "$name $(cat $files | sha256sum | cut -c1-16)"
  fi
}
export -f run_one
export vltnest out root
printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}' | sort
