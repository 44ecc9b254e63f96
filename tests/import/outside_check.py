#!/usr/bin/python3
"""Outside check of the DXF reader: ezdxf writes drawings in every DXF version
(tests/fixtures/dxf/generate.py), vltp reads them through the dump tool, and each part's
area, bounding rectangle and hole areas must agree with what ezdxf computes, within the arc
point distance (area: perimeter times the distance; rectangle: the distance plus the largest
gap of the gapped outline)."""
import argparse
import json
import os
import re
import subprocess
import sys

# The arc point distance the program is seeded with.
APD = 0.5
BOX_TOLERANCE = APD + 0.05

PART = re.compile(r"part (\d+) contours (\d+) area (\S+) bbox (\S+) (\S+) (\S+) (\S+) holes \[([^\]]*)\] markers")


def read_parts(tool, path, units):
    out = subprocess.run([tool, "--apd", str(APD), "--units", str(units), path], capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError(f"{path}: dump tool failed ({out.returncode}): {out.stdout}{out.stderr}")
    parts = []
    for line in out.stdout.splitlines():
        m = PART.match(line)
        if m:
            parts.append({"contours": int(m.group(2)), "area": float(m.group(3)),
                          "bbox": [float(m.group(i)) for i in range(4, 8)],
                          "holes": sorted(float(a) for a in m.group(8).split())})
    return parts


def centre(b):
    return ((b[0] + b[2]) / 2.0, (b[1] + b[3]) / 2.0)


def check_file(name, expected, got):
    errors = []
    if len(got) != len(expected["parts"]):
        errors.append(f"{name}: {len(got)} parts, ezdxf sees {len(expected['parts'])}")
        return errors
    unused = list(range(len(got)))
    for k, e in enumerate(expected["parts"]):
        ec = centre(e["bbox"])
        best = min(unused, key=lambda i: (centre(got[i]["bbox"])[0] - ec[0]) ** 2 + (centre(got[i]["bbox"])[1] - ec[1]) ** 2)
        unused.remove(best)
        g = got[best]
        tag = f"{name} part {k}"
        if abs(g["area"] - e["area"]) > e["perimeter"] * APD:
            errors.append(f"{tag}: area {g['area']:.4f}, ezdxf {e['area']:.4f}")
        for i in range(4):
            if abs(g["bbox"][i] - e["bbox"][i]) > BOX_TOLERANCE:
                errors.append(f"{tag}: bbox {g['bbox']}, ezdxf {[round(v, 4) for v in e['bbox']]}")
                break
        if len(g["holes"]) != len(e["holes"]):
            errors.append(f"{tag}: {len(g['holes'])} holes, ezdxf {len(e['holes'])}")
        else:
            limit = max(e["hole_perimeters"], default=0.0) * APD
            for a, b in zip(g["holes"], e["holes"]):
                if abs(a - b) > limit:
                    errors.append(f"{tag}: hole area {a:.4f}, ezdxf {b:.4f}")
    return errors


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--generator", required=True)
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    subprocess.run([sys.executable, args.generator, "--out", args.work], check=True)
    with open(os.path.join(args.work, "expectations.json")) as f:
        expectations = json.load(f)
    errors = []
    for name, expected in sorted(expectations.items()):
        got = read_parts(args.tool, os.path.join(args.work, name), expected["units"])
        file_errors = check_file(name, expected, got)
        print(f"{name}: {len(got)} parts, {'ok' if not file_errors else 'FAILED'}")
        errors.extend(file_errors)
    for e in errors:
        print(e)
    print(f"{len(expectations) - len({e.split(':')[0].split(' ')[0] for e in errors})} passed, "
          f"{len({e.split(':')[0].split(' ')[0] for e in errors})} failed")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
