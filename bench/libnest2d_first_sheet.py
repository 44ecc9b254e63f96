#!/usr/bin/python3
"""The first sheet of a vltnest part set as libnest2d nests it, beside the first sheet of a
vltnest layout: the outside comparison of the engines' first sheets.

    libnest2d_first_sheet.py PART_SET.json [--layout LAYOUT.json] [--gap 6] [--edge 3]
        [--rotations 4] [--config nfp|default] [--hulls]

PART_SET.json is a vltnest part set ({"sheet": [W, H], "parts": [{"outer": ..., "holes": ...}]}).
libnest2d (Debian's python3-pynest2d) nests the parts' outer outlines (it puts no part into a
hole) on bins of the usable sheet (the sheet less the edge distance on every side) with the
items distance as its distance, in quarter turns; its first bin is the first sheet. LAYOUT.json,
when given, is `vltnest --layout-out` of the same set; its parts not parked are its first
sheet. Each figure is the parts' material on the sheet (outer less holes) over the sheet's
area, in percent, and the ratio is vltnest's over libnest2d's.

libnest2d's first bin is checked with Shapely as vltnest's layouts are: `overlaps` counts the
pairs of its parts that overlap, `too_close` the pairs nearer than the distance. Its NFP
placer takes every part as convex (Debian's build computes the no-fit polygons of the convex
pieces only), so a concave part can be put into another (seven of the nine sets of
bench/README.md overlap so; Shapely is Debian's python3-shapely). `sound` is then its first sheet with the overlapping parts taken off
(the smaller of each pair that overlaps or lies too close, until none does). With --hulls
libnest2d nests each part's convex hull in place of its outline (sound by construction; the
material counted is the part's own).
"""
import argparse
import json
import math
import sys

import pynest2d
from shapely import affinity
from shapely.geometry import Polygon

SCALE = 100  # libnest2d works in integers: 0.01 mm


def ring_area_signed(pts):
    s = 0.0
    for i in range(len(pts)):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % len(pts)]
        s += x1 * y2 - x2 * y1
    return s / 2.0


def ring_area(pts):
    return abs(ring_area_signed(pts))


def material(part):
    return ring_area(part["outer"]) - sum(ring_area(h) for h in part.get("holes", []))


def sheet_of(data):
    sheet = data["sheet"]
    if isinstance(sheet, dict):
        raise SystemExit("only rectangular sheets are compared")
    return float(sheet[0]), float(sheet[1])


def libnest2d_first_sheet(data, gap, edge, rotations, config_name, hulls=False):
    W, H = sheet_of(data)
    items = []
    for part in data["parts"]:
        outer = part["outer"]
        if hulls:
            outer = list(Polygon(outer).convex_hull.exterior.coords)[:-1]
        if ring_area_signed(outer) < 0:
            outer = outer[::-1]
        items.append(pynest2d.Item([pynest2d.Point(int(round(x * SCALE)), int(round(y * SCALE))) for x, y in outer]))
    box = pynest2d.Box(int((W - 2 * edge) * SCALE), int((H - 2 * edge) * SCALE))
    if config_name == "nfp":
        config = pynest2d.NfpConfig()
        config.rotations = [2 * math.pi * k / rotations for k in range(rotations)]
        bins = pynest2d.nest(items, box, max(1, int(round(gap * SCALE))), config)
    else:
        bins = pynest2d.nest(items, box, max(1, int(round(gap * SCALE))))
    on_first = [i for i, item in enumerate(items) if item.binId() == 0]
    area = sum(material(data["parts"][i]) for i in on_first)
    # The parts as libnest2d put them: its rotation about the origin, then its translation
    # (in 0.01 mm), applied to the part's own outline.
    placed = {}
    for i in on_first:
        t = items[i].translation()
        shape = affinity.rotate(Polygon(data["parts"][i]["outer"], data["parts"][i].get("holes", [])),
                                items[i].rotation(), origin=(0, 0), use_radians=True)
        placed[i] = affinity.translate(shape, t.x() / SCALE, t.y() / SCALE)
    check = check_first_bin(data, placed, gap)
    return 100.0 * area / (W * H), len(on_first), bins, check


def check_first_bin(data, placed, gap):
    """Overlapping and too close pairs of libnest2d's first bin, and its material once the
    smaller part of each such pair is taken off."""
    W, H = sheet_of(data)
    ids = list(placed)
    bad = []
    overlaps = 0
    for a in range(len(ids)):
        for b in range(a + 1, len(ids)):
            pa, pb = placed[ids[a]], placed[ids[b]]
            if pa.intersection(pb).area > 1e-3:
                overlaps += 1
                bad.append((ids[a], ids[b]))
            elif pa.distance(pb) < gap - 0.05:
                bad.append((ids[a], ids[b]))
    kept = set(ids)
    for a, b in sorted(bad, key=lambda ab: -max(material(data["parts"][ab[0]]), material(data["parts"][ab[1]]))):
        if a in kept and b in kept:
            kept.discard(a if material(data["parts"][a]) < material(data["parts"][b]) else b)
    sound = sum(material(data["parts"][i]) for i in kept)
    return {"overlaps": overlaps, "too_close": len(bad) - overlaps,
            "sound": 100.0 * sound / (W * H), "sound_parts": len(kept)}


def layout_first_sheet(layout):
    W, H = sheet_of(layout)
    placed = [p for p in layout["parts"] if not p.get("parked")]
    return 100.0 * sum(material(p) for p in placed) / (W * H), len(placed)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("parts")
    ap.add_argument("--layout")
    ap.add_argument("--gap", type=float, default=6.0)
    ap.add_argument("--edge", type=float, default=3.0)
    ap.add_argument("--rotations", type=int, default=4)
    ap.add_argument("--config", choices=("nfp", "default"), default="nfp")
    ap.add_argument("--hulls", action="store_true")
    args = ap.parse_args(argv)
    with open(args.parts, encoding="utf-8") as f:
        data = json.load(f)
    lib, lib_count, bins, check = libnest2d_first_sheet(data, args.gap, args.edge, args.rotations, args.config,
                                                        args.hulls)
    line = (f"libnest2d first_sheet={lib:.2f} parts={lib_count} bins={bins} overlaps={check['overlaps']} "
            f"too_close={check['too_close']} sound={check['sound']:.2f} sound_parts={check['sound_parts']}")
    if args.layout:
        with open(args.layout, encoding="utf-8") as f:
            own, own_count = layout_first_sheet(json.load(f))
        line += f" vltnest first_sheet={own:.2f} parts={own_count} ratio={own / lib if lib > 0 else float('nan'):.2f}"
        sound = check["sound"]
        line += f" sound_ratio={own / sound if sound > 0 else float('nan'):.2f}"
    print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
