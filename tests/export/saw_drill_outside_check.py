#!/usr/bin/python3
"""Runs the outside saw and drill check (tests/tools/saw_drill_check.py) on the job folders
test_saw_drill_golden wrote, then on copies with planted differences it must catch.

Usage: saw_drill_outside_check.py --check SAW_DRILL_CHECK --dir FOLDER
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

# name, folder, file below it, pattern, replacement: what the check must catch.
MUTATIONS = [
    ("a hole 1 mm off along the bar", "job_Strips", "G-CODE/job.gcode", r"G0 X(\d+)\.21 \(BO D18 U\)",
     lambda m: f"G0 X{int(m.group(1)) + 1}.21 (BO D18 U)"),
    ("a hole 0.1 mm off across its face", "job_Strips", "G-CODE/job.gcode", r"G0 Y70\.00 \(BO D18 U\)",
     lambda m: "G0 Y70.10 (BO D18 U)"),
    ("another diameter", "job_Strips", "G-CODE/job.gcode", r"G0 C50\.00 \(BO D22 O\)",
     lambda m: "G0 C50.00 (BO D24 O)"),
    ("a common cut at the final cut's X", "job_Strips", "G-CODE/job.gcode",
     r"G00 X[\d.]+ \(MOVE TO COMMON CUT POSITION\)", None),
    ("an initial cut 3 mm off", "job_Strips", "G-CODE/job.gcode", r"G00 X0\.20 \(MOVE TO INITIAL",
     lambda m: "G00 X3.20 (MOVE TO INITIAL"),
    ("no cut between two pieces", "job_Strips", "G-CODE/job.gcode", r"\(MOVE TO COMMON CUT POSITION\)",
     lambda m: "(MOVE TO NOWHERE)"),
    ("a layout without the holes", "job_Strips", "layout.dxf", r"BO contours 21\.99", lambda m: "IK contours"),
]


def run(check, folder):
    r = subprocess.run([sys.executable, check, folder], capture_output=True, text=True)
    return r.returncode, r.stdout.strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--check", required=True)
    parser.add_argument("--dir", required=True)
    args = parser.parse_args()
    folders = sorted(os.path.dirname(m) for m in glob.glob(os.path.join(args.dir, "*", "manifest.json")))
    if len(folders) < 3:
        print(f"FAIL: {len(folders)} job folders in {args.dir}, the test writes five")
        return 1
    failed = False
    for folder in folders:
        status, out = run(args.check, folder)
        print(out)
        if status != 0:
            failed = True
    with tempfile.TemporaryDirectory() as work:
        for name, case, file, pattern, replace in MUTATIONS:
            copy = os.path.join(work, "mutated")
            shutil.rmtree(copy, ignore_errors=True)
            shutil.copytree(os.path.join(args.dir, case), copy)
            path = os.path.join(copy, file)
            with open(path, encoding="utf-8", newline="") as f:
                text = f.read()
            if replace is None:  # the last cut's X for the first common cut
                final = re.findall(r"G00 X([\d.]+) \(MOVE TO FINAL CUT POSITION\)", text)[-1]
                replace = lambda m, x=final: f"G00 X{x} (MOVE TO COMMON CUT POSITION)"
            changed = re.sub(pattern, replace, text, count=1)
            if changed == text:
                print(f"FAIL: the planted difference '{name}' changed nothing")
                failed = True
                continue
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(changed)
            status, out = run(args.check, copy)
            if status != 1:
                print(f"FAIL: '{name}' not caught (status {status}): {out}")
                failed = True
            else:
                print(f"caught: {name}: {out.splitlines()[0]}")
    if not failed:
        print(f"saw/drill outside check: {len(folders)} jobs passed, {len(MUTATIONS)} differences caught")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
