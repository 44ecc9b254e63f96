#!/usr/bin/python3
"""Outside check of what test_sheet_road_gl leaves in <artefacts>/sheet_road/<case>/.

For every case folder:
  - manifest.json: {"sheet": [W, H], "placed": N} with N >= 1;
  - layout.dxf: read by ezdxf's document loader (ezdxf.readfile) and by ezdxf.recover with an
    audit that neither fixes nor reports anything; every point of its entities lies on the
    sheet (0 .. W, 0 .. H, within 0.5 mm);
  - every G-code file (*.nc, *.gcode) of the folder: rs274 -t <empty tool table> -g FILE exits
    0 and every move it reports ends on the sheet; the torch is never on during a rapid
    (tests/support/rs274_check.py's torch order).

Usage: sheet_road_check.py --dir ARTEFACTS/sheet_road [--rs274 PROGRAM]
Exit status 0 when every case passes, 1 otherwise.
"""
import argparse
import glob
import json
import os
import re
import shutil
import sys

import ezdxf
from ezdxf import bbox, recover

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import rs274_check  # noqa: E402  the torch order, one rule for every G-code check

SLACK = 0.5  # mm
MOVE = re.compile(r"^\s*\d+\s+N\S*\s+(STRAIGHT_TRAVERSE|STRAIGHT_FEED|ARC_FEED)\((.*)\)\s*$")


def check_dxf(path, width, height, errors):
    try:
        doc = ezdxf.readfile(path)
    except (ezdxf.DXFError, ValueError, TypeError) as e:
        errors.append(f"{path}: ezdxf's document loader refused it: {e}")
        return
    try:
        _, auditor = recover.readfile(path)
    except (ezdxf.DXFError, ValueError, TypeError) as e:
        errors.append(f"{path}: ezdxf.recover refused it: {e}")
        return
    for fix in auditor.fixes:
        errors.append(f"{path}: ezdxf.recover fixed: {fix.message}")
    for err in auditor.errors:
        errors.append(f"{path}: ezdxf.recover error: {err.message}")
    msp = doc.modelspace()
    if len(msp) == 0:
        errors.append(f"{path}: no entities")
        return
    box = bbox.extents(msp)
    if not box.has_data:
        errors.append(f"{path}: no extents")
        return
    if box.extmin.x < -SLACK or box.extmin.y < -SLACK or box.extmax.x > width + SLACK or box.extmax.y > height + SLACK:
        errors.append(f"{path}: drawing {box.extmin} .. {box.extmax} leaves the sheet {width} x {height}")


def check_gcode(path, width, height, rs274, errors):
    run = rs274_check.rs274_process(rs274, os.path.abspath(path))
    if run.returncode != 0:
        errors.append(f"{path}: rs274 exit {run.returncode}: {run.stderr.strip()[:300]}")
        return
    try:
        rs274_check.check_torch_order(run.stdout)
    except rs274_check.CheckFailure as e:
        errors.append(f"{path}: {e}")
    for line in run.stdout.splitlines():
        m = MOVE.match(line)
        if not m:
            continue
        values = [float(v) for v in m.group(2).split(",")]
        x, y = values[0], values[1]
        if x < -SLACK or y < -SLACK or x > width + SLACK or y > height + SLACK:
            errors.append(f"{path}: {m.group(1)} to ({x}, {y}) leaves the sheet {width} x {height}")
            return


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--rs274", default=shutil.which("rs274") or "rs274")
    args = ap.parse_args()
    cases = sorted(d for d in glob.glob(os.path.join(args.dir, "*")) if os.path.isdir(d))
    errors = []
    if not cases:
        errors.append(f"{args.dir}: no case folders")
    for case in cases:
        try:
            with open(os.path.join(case, "manifest.json"), encoding="utf-8") as f:
                manifest = json.load(f)
            width, height = (float(v) for v in manifest["sheet"])
            if int(manifest["placed"]) < 1:
                errors.append(f"{case}: nothing placed")
        except (OSError, ValueError, KeyError, TypeError) as e:
            errors.append(f"{case}: manifest: {e}")
            continue
        check_dxf(os.path.join(case, "layout.dxf"), width, height, errors)
        for gcode in sorted(glob.glob(os.path.join(case, "*.nc")) + glob.glob(os.path.join(case, "*.gcode"))):
            check_gcode(gcode, width, height, args.rs274, errors)
    for e in errors:
        print("FAIL:", e)
    if errors:
        return 1
    print(f"sheet road artefacts ok: {len(cases)} cases")
    return 0


if __name__ == "__main__":
    sys.exit(main())
