#!/bin/bash
# The kerf-check contours of every part of the given part files at each items distance and
# kerf-check width: vltnest --kerf-check must find every part enclosed by its contours.
# Engines 2 and 3 grow the outlines by the distance / 1.7, engines 1, 4 and 5 by a quarter
# of it, so the engine list chooses the widths. One vltnest call per file and engine checks
# every distance (a run is one file, engine and distance).
#
# Usage: kerf_sweep.sh VLTNEST "ENGINES" "DISTANCES" FILE...
set -u
vltnest=$1 engines=$2 distances=$3
shift 3
gaps=()
for d in $distances; do gaps+=(--gap "$d"); done
runs=0 failed=0
for f in "$@"; do
    for e in $engines; do
        out=$("$vltnest" --kerf-check --engine "$e" "${gaps[@]}" "$f" 2>&1)
        status=$?
        lines=$(printf '%s\n' "$out" | grep -c '^distance=.* kerf parts=')
        bad=$(printf '%s\n' "$out" | awk '/^distance=.* kerf parts=/ {
            split($3, p, "="); split($4, e, "=");
            if (p[2] != e[2]) n++ } END { print n + 0 }')
        expected=$(printf '%s\n' $distances | grep -c .)
        runs=$((runs + expected))
        if [ "$status" -ne 0 ] || [ "$bad" -gt 0 ] || [ "$lines" -ne "$expected" ]; then
            # A call that ended before all its lines counts its missing distances as failed.
            failed=$((failed + bad + expected - lines))
            [ "$bad" -gt 0 ] || [ "$lines" -ne "$expected" ] || failed=$((failed + 1))
            echo "$(basename "$f") engine $e:"
            printf '%s\n' "$out" | grep -v '^distance=.* kerf parts=\(.*\) enclosed=\1$' | head -8
        fi
    done
done
if [ "$failed" -gt 0 ]; then
    echo "kerf sweep: $failed of $runs runs with outlines that do not enclose their part"
    exit 1
fi
echo "kerf sweep: $runs runs, every kerf contour encloses its part"
