#!/bin/bash
# The kerf-check contours of every part of the given part files at each items distance and
# kerf-check width: vltnest --kerf-check must find every part enclosed by its contours and
# sharing their box centre. Engines 2 and 3 grow the outlines by the distance / 1.7, engines
# 1, 4 and 5 by a quarter of it, so the engine list chooses the widths.
#
# Usage: kerf_sweep.sh VLTNEST "ENGINES" "DISTANCES" FILE...
set -u
vltnest=$1 engines=$2 distances=$3
shift 3
runs=0 failed=0
for f in "$@"; do
    for e in $engines; do
        for d in $distances; do
            runs=$((runs + 1))
            if ! line=$("$vltnest" --kerf-check --engine "$e" --gap "$d" "$f" 2>&1); then
                failed=$((failed + 1))
                echo "$(basename "$f") engine $e distance $d:"
                echo "$line" | head -5
            fi
        done
    done
done
if [ "$failed" -gt 0 ]; then
    echo "kerf sweep: $failed of $runs runs with outlines that do not enclose their part"
    exit 1
fi
echo "kerf sweep: $runs runs, every kerf contour encloses its part"
