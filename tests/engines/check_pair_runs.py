#!/usr/bin/python3
"""Engine 5's pair jobs through vlt5's exports, judged from outside the engine.

Usage: check_pair_runs.py VLTNEST FIXTURE TRACE_PATTERN [MIN_COUNT]

Runs vltnest (engine 5, mirroring allowed) twice on the fixture with the array trace in a
private state folder, and fails unless:
  - vltnest's GEOS checker reports no overlap and no part outside the sheet;
  - Shapely, on the written layout JSON, finds no two placed parts overlapping (more than
    1e-3 mm^2) and every placed part inside the sheet;
  - the utilisation reaches the fixture's floor for engine 5, and as many parts are placed;
  - the trace holds TRACE_PATTERN (a regular expression) at least MIN_COUNT times (default 1);
  - the second run's layout equals the first's.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

from shapely.geometry import Polygon, box
from shapely.validation import make_valid

AREA_TOLERANCE = 1e-3


def run(vltnest, fixture, state, out):
    env = dict(os.environ, XDG_STATE_HOME=state)
    p = subprocess.run([vltnest, "--engine", "5", "--mirror", "1", "--seed", "1", "--time-limit", "60",
                        "--layout-out", out, fixture], env=env, capture_output=True, text=True, timeout=120)
    if p.returncode != 0:
        sys.exit(f"vltnest failed ({p.returncode}): {p.stdout}{p.stderr}")
    first = p.stdout.splitlines()[0]
    return dict(kv.split("=", 1) for kv in first.split() if "=" in kv)


def polygon(part):
    poly = Polygon(part["outer"], part.get("holes", []))
    return poly if poly.is_valid else make_valid(poly)


def shapely_check(layout_path):
    with open(layout_path) as f:
        layout = json.load(f)
    w, h = layout["sheet"]
    sheet = box(0, 0, w, h).buffer(1e-6)
    placed = [polygon(p) for p in layout["parts"] if not p.get("parked", False)]
    faults = []
    for i, p in enumerate(placed):
        if not sheet.contains(p):
            faults.append(f"part {i} outside the sheet")
    bounds = [p.bounds for p in placed]
    for i, p in enumerate(placed):
        for j in range(i + 1, len(placed)):
            a, b = bounds[i], bounds[j]
            if a[0] >= b[2] or b[0] >= a[2] or a[1] >= b[3] or b[1] >= a[3]:
                continue
            if p.intersection(placed[j]).area > AREA_TOLERANCE:
                faults.append(f"parts {i} and {j} overlap")
    return len(placed), faults


def main():
    vltnest, fixture, pattern = sys.argv[1:4]
    min_count = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    with open(fixture) as f:
        floor = json.load(f)["floors"]["5"]
    with tempfile.TemporaryDirectory() as tmp:
        state = os.path.join(tmp, "state")
        layouts = [os.path.join(tmp, "first.json"), os.path.join(tmp, "second.json")]
        result = run(vltnest, fixture, state, layouts[0])
        faults = []
        if result["overlaps"] != "0" or result["outside"] != "0":
            faults.append(f"GEOS checker: overlaps={result['overlaps']} outside={result['outside']}")
        placed, shapely_faults = shapely_check(layouts[0])
        faults += ["Shapely: " + s for s in shapely_faults]
        if float(result["utilisation"]) < floor["utilisation"]:
            faults.append(f"utilisation {result['utilisation']} below the floor {floor['utilisation']}")
        if placed < floor.get("placed", 0) or int(result["placed"]) < floor.get("placed", 0):
            faults.append(f"placed {result['placed']} below the floor {floor['placed']}")
        with open(os.path.join(state, "veltrop", "Veltrop_vlt5_array_pair_trace.log")) as f:
            trace = f.read()
        count = len(re.findall(pattern, trace))
        if count < min_count:
            faults.append(f"the trace holds {pattern!r} {count} times, fewer than {min_count}")
        run(vltnest, fixture, state, layouts[1])
        with open(layouts[0]) as a, open(layouts[1]) as b:
            if a.read() != b.read():
                faults.append("the same job twice gave different layouts")
    print(f"{os.path.basename(fixture)}: utilisation={result['utilisation']} placed={result['placed']} "
          f"pattern count={count}")
    if faults:
        sys.exit("\n".join(faults))


if __name__ == "__main__":
    main()
