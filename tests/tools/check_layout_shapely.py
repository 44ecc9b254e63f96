#!/usr/bin/python3
"""Checks a layout JSON (tests/tools/LayoutJson.h) with Shapely, written apart from the
engines and from the GEOS layout checker: no two parts on the sheet overlap by more than
the tolerance, no part on the sheet reaches out of the sheet (rectangle or outline), and no
part marked parked lies on the sheet; with --min-distance D, every two parts on the sheet
lie at least D apart (less DISTANCE_TOLERANCE), a part in another's hole measured to the
hole's edge. Prints one line
  shapely parts=N placed=P overlaps=O outside=X parked_on_sheet=K [too_close=C nearest=M]
and the faults; exit status 0 when there are none, 1 when there are, 2 for bad input.

usage: check_layout_shapely.py LAYOUT.json [--min-placed N] [--min-distance D]
"""
import argparse
import json
import sys

from shapely.geometry import Polygon, box
from shapely.validation import make_valid

TOLERANCE = 1e-3   # mm^2: parts that only touch along an edge or at a point do not overlap
DISTANCE_TOLERANCE = 0.05  # mm: the parts' arcs are drawn as chords


def polygon(outer, holes):
    shape = Polygon(outer, holes)
    return shape if shape.is_valid else make_valid(shape)


def read_layout(path):
    """The sheet (a polygon) and the parts [(id, polygon, parked)] of a layout JSON; raises
    OSError, ValueError, KeyError, TypeError or IndexError for a bad file."""
    with open(path, encoding="utf-8") as f:
        data = json.load(f)
    sheet_data = data["sheet"]
    if isinstance(sheet_data, dict):
        sheet = Polygon(sheet_data["outline"])
    else:
        sheet = box(0.0, 0.0, float(sheet_data[0]), float(sheet_data[1]))
    parts = [(p.get("id", i), polygon(p["outer"], p.get("holes", [])), bool(p.get("parked", False)))
             for i, p in enumerate(data["parts"])]
    return sheet, parts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("layout")
    parser.add_argument("--min-placed", type=int, default=0)
    parser.add_argument("--min-distance", type=float, default=None)
    args = parser.parse_args()
    try:
        sheet, parts = read_layout(args.layout)
    except (OSError, ValueError, KeyError, TypeError, IndexError) as e:
        print(f"check_layout_shapely: {args.layout}: {e}", file=sys.stderr)
        return 2

    placed = [(i, shape) for i, shape, parked in parts if not parked]
    faults = []
    outside = [i for i, shape in placed if shape.difference(sheet).area > TOLERANCE]
    faults += [f"outside the sheet: part {i}" for i in outside]
    parked_on_sheet = [i for i, shape, parked in parts if parked and shape.intersection(sheet).area > TOLERANCE]
    faults += [f"parked but on the sheet: part {i}" for i in parked_on_sheet]
    overlaps = []
    for a in range(len(placed)):
        ia, sa = placed[a]
        for b in range(a + 1, len(placed)):
            ib, sb = placed[b]
            if sa.bounds[2] <= sb.bounds[0] or sb.bounds[2] <= sa.bounds[0] or \
               sa.bounds[3] <= sb.bounds[1] or sb.bounds[3] <= sa.bounds[1]:
                continue
            if sa.intersection(sb).area > TOLERANCE:
                overlaps.append((ia, ib))
    faults += [f"overlap: parts {a} and {b}" for a, b in overlaps]
    if len(placed) < args.min_placed:
        faults.append(f"only {len(placed)} part(s) on the sheet, at least {args.min_placed} wanted")
    distance_line = ""
    if args.min_distance is not None:
        too_close = []
        nearest = None
        for a in range(len(placed)):
            ia, sa = placed[a]
            for b in range(a + 1, len(placed)):
                ib, sb = placed[b]
                d = sa.distance(sb)
                nearest = d if nearest is None else min(nearest, d)
                if d < args.min_distance - DISTANCE_TOLERANCE:
                    too_close.append((ia, ib, d))
        faults += [f"too close: parts {a} and {b} are {d:.3f} apart, {args.min_distance:g} wanted"
                   for a, b, d in too_close]
        distance_line = f" too_close={len(too_close)} nearest={'-' if nearest is None else f'{nearest:.3f}'}"
    print(f"shapely parts={len(parts)} placed={len(placed)} overlaps={len(overlaps)} outside={len(outside)} "
          f"parked_on_sheet={len(parked_on_sheet)}{distance_line}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
