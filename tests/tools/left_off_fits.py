#!/usr/bin/python3
"""Finds, with Shapely and apart from the engines, the parts of a layout JSON
(tests/tools/LayoutJson.h) that were left off the sheet but fit its free area: the usable
sheet (the sheet less the edge distance) less every part on it grown by the items distance.
Each part left off is tried in the quarter turns the run allows at every point of a grid
over the usable sheet; a part in another's hole does not count (the holes are kept free).
Prints one line
  left_off=N fit=F
and one line per part that fits (its id, turn and place); exit status 0 when none fits,
1 when one does, 2 for bad input.

usage: left_off_fits.py LAYOUT.json [--gap 6] [--edge 3] [--step 5] [--turns 0,90,180,270]
"""
import argparse
import sys

from shapely import affinity
from shapely.geometry import Polygon
from shapely.ops import unary_union
from shapely.prepared import prep

from check_layout_shapely import read_layout  # one reader of the layout JSON


def first_fit(free, prepared, part, turns, step):
    """The first place (turn, x, y of the part's box corner) where the part lies in free."""
    fx0, fy0, fx1, fy1 = free.bounds
    for turn in turns:
        shape = affinity.rotate(part, turn, origin="centroid")
        x0, y0, x1, y1 = shape.bounds
        w, h = x1 - x0, y1 - y0
        shape = affinity.translate(shape, -x0, -y0)
        # A few points of the outline refuse a place before the whole test.
        ring = list(shape.exterior.coords)
        probes = ring[:: max(1, len(ring) // 8)]
        x = fx0
        while x + w <= fx1 + 1e-9:
            y = fy0
            while y + h <= fy1 + 1e-9:
                if all(prepared.contains(_point(px + x, py + y)) for px, py in probes):
                    placed = affinity.translate(shape, x, y)
                    if prepared.contains(placed):
                        return turn, x, y
                y += step
            x += step
    return None


def _point(x, y):
    from shapely.geometry import Point
    return Point(x, y)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("layout")
    parser.add_argument("--gap", type=float, default=6.0)
    parser.add_argument("--edge", type=float, default=3.0)
    parser.add_argument("--step", type=float, default=5.0)
    parser.add_argument("--turns", default="0,90,180,270")
    args = parser.parse_args()
    try:
        sheet, parts = read_layout(args.layout)
        turns = [float(t) for t in args.turns.split(",") if t.strip()]
    except (OSError, ValueError, KeyError, TypeError, IndexError) as e:
        print(f"left_off_fits: {args.layout}: {e}", file=sys.stderr)
        return 2

    usable = sheet.buffer(-args.edge, join_style=2)
    # Less 0.01 mm (within the slack of the engines' kerf-check outlines and the chords of arcs), so
    # that a place at the distance exactly counts as free.
    taken = unary_union([Polygon(shape.exterior) if hasattr(shape, "exterior") else shape
                         for _, shape, parked in parts if not parked]).buffer(args.gap - 0.01, resolution=64)
    free = usable.difference(taken)
    prepared = prep(free)
    left_off = [(i, shape) for i, shape, parked in parts if parked]
    fits = []
    for i, shape in left_off:
        outer = Polygon(shape.exterior) if hasattr(shape, "exterior") else shape
        if outer.area > free.area:
            continue
        at = first_fit(free, prepared, outer, turns, args.step)
        if at:
            fits.append((i, at))
    print(f"left_off={len(left_off)} fit={len(fits)}")
    for i, (turn, x, y) in fits:
        print(f"fits: part {i} turned {turn:g} at {x:.1f} {y:.1f}")
    return 1 if fits else 0


if __name__ == "__main__":
    sys.exit(main())
