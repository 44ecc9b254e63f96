#!/usr/bin/python3
"""Outside check of the front contour DXF: the files written by test_export are read by
ezdxf and by npm's dxf-parser; each must hold one closed LWPOLYLINE on layer "0" whose
vertices and bulges are those of the cross-section, computed here from its dimensions."""
import argparse
import json
import math
import os
import subprocess
import sys

import ezdxf

Q = math.sqrt(2.0) - 1.0  # the bulge of a quarter arc


def turn(p, angle):
    a = math.radians(angle)
    x, y = p
    return (x * math.cos(a) + y * math.sin(a), -x * math.sin(a) + y * math.cos(a))


def section(kind, tw, tf, b, hv, R, r, W, H):
    top = 2 * tf + hv
    if kind == "I":
        rt, lt = b / 2 + tw / 2, b / 2 - tw / 2
        rows = [("a", (0, r), (r, 0)), ("l", (r, 0), (b - r, 0)), ("a", (b - r, 0), (b, r)),
                ("l", (b, r), (b, tf - r)), ("a", (b, tf - r), (b - r, tf)), ("l", (b - r, tf), (rt + R, tf)),
                ("f", (rt + R, tf), (rt, tf + R)), ("l", (rt, tf + R), (rt, tf + hv - R)),
                ("f", (rt, tf + hv - R), (rt + R, tf + hv)), ("l", (rt + R, tf + hv), (b - r, tf + hv)),
                ("a", (b - r, tf + hv), (b, tf + hv + r)), ("l", (b, tf + hv + r), (b, top - r)),
                ("a", (b, top - r), (b - r, top)), ("l", (b - r, top), (r, top)), ("a", (r, top), (0, top - r)),
                ("l", (0, top - r), (0, tf + hv + r)), ("a", (0, tf + hv + r), (r, tf + hv)),
                ("l", (r, tf + hv), (lt - R, tf + hv)), ("f", (lt - R, tf + hv), (lt, tf + hv - R)),
                ("l", (lt, tf + hv - R), (lt, tf + R)), ("f", (lt, tf + R), (lt - R, tf)),
                ("l", (lt - R, tf), (r, tf)), ("a", (r, tf), (0, tf - r)), ("l", (0, tf - r), (0, r))]
        extra = 0
    else:
        rows = [("a", (b, top - r), (b - r, top)), ("l", (b - r, top), (r, top)), ("a", (r, top), (0, top - r)),
                ("l", (0, top - r), (0, tf + hv + r)), ("a", (0, tf + hv + r), (r, tf + hv)),
                ("l", (r, tf + hv), (b - tw - R, tf + hv)), ("f", (b - tw - R, tf + hv), (b - tw, tf + hv - R)),
                ("l", (b - tw, tf + hv - R), (b - tw, tf + R)), ("f", (b - tw, tf + R), (b - tw - R, tf)),
                ("l", (b - tw - R, tf), (r, tf)), ("a", (r, tf), (0, tf - r)), ("l", (0, tf - r), (0, r)),
                ("a", (0, r), (r, 0)), ("l", (r, 0), (b - r, 0)), ("a", (b - r, 0), (b, r)),
                ("l", (b, r), (b, top - r))]
        extra = 180
    verts = []
    for kind_, p1, p2 in rows:
        pts = []
        for p in (p1, p2):
            q = turn((p[0] - W / 2, p[1] - H / 2), 90)
            if extra:
                q = turn(q, extra)
            pts.append(q)
        bulge = 0.0 if kind_ == "l" else (Q if kind_ == "a" else -Q)
        verts.append((pts[0][0], pts[0][1], bulge))
        verts.append((pts[1][0], pts[1][1], 0.0))
    return verts


CASES = {
    "front_I.dxf": ("I", 10, 15, 200, 170, 18, 5, 200, 200),
    "front_U.dxf": ("U", 8.5, 11.5, 75, 177, 11, 6, 75, 200),
}


def compare(name, reader, polylines, expected):
    errors = []
    if len(polylines) != 1:
        return [f"{name} ({reader}): {len(polylines)} polylines"]
    layer, closed, verts = polylines[0]
    if layer != "0":
        errors.append(f"{name} ({reader}): layer {layer!r}")
    if not closed:
        errors.append(f"{name} ({reader}): not closed")
    if len(verts) != len(expected):
        return errors + [f"{name} ({reader}): {len(verts)} vertices, expected {len(expected)}"]
    for i, (g, e) in enumerate(zip(verts, expected)):
        if any(abs(a - b) > 1e-6 for a, b in zip(g, e)):
            errors.append(f"{name} ({reader}) vertex {i}: {g}, expected {e}")
            break
    # The outline closes: its last vertex is its first.
    if math.hypot(verts[-1][0] - verts[0][0], verts[-1][1] - verts[0][1]) > 1e-6:
        errors.append(f"{name} ({reader}): last vertex is not the first")
    return errors


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--node-script", required=True)
    args = ap.parse_args()
    errors = []
    for name, dims in CASES.items():
        path = os.path.join(args.dir, name)
        expected = section(*dims)
        doc = ezdxf.readfile(path)
        polys = [(e.dxf.layer, e.closed, [(x, y, bulge) for x, y, _s, _e, bulge in e.get_points()])
                 for e in doc.modelspace().query("LWPOLYLINE")]
        errors += compare(name, "ezdxf", polys, expected)
        out = subprocess.run(["node", args.node_script, path], capture_output=True, text=True)
        if out.returncode != 0:
            errors.append(f"{name} (dxf-parser): failed: {out.stderr.strip()}")
            continue
        polys = [(p["layer"], p["closed"], [tuple(v) for v in p["vertices"]]) for p in json.loads(out.stdout)]
        errors += compare(name, "dxf-parser", polys, expected)
    for e in errors:
        print(e)
    print(f"front beam outside check: {len(CASES) * 2 - len(errors)} passed, {len(errors)} failed")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
