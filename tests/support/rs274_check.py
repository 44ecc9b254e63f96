#!/usr/bin/env python3
"""Checks a G-code file the reference post-processor plug-in wrote with LinuxCNC's rs274.

For each FILE: runs `rs274 -t <empty tool table> -g FILE` (without a tool table rs274
refuses to run), requires exit status 0, and compares the motion rs274 reports with what the
plug-in received, read from FILE.abi.txt (the plug-in's record, format at the top of
tests/postprocessor/vlt_postprocessor.c):

- every tool path of two or more points starts its feed moves at its first point
  (within 0.001 mm), wherever the traverses before it went;
- its further points are reached in order, each by a STRAIGHT_FEED ending on it
  (0.001 mm, A 0.001 degree) or inside an ARC_FEED whose end is a later point of the path
  (0.01 mm) and whose circle, Z, A and turning sense take in every point it passes
  (0.01 mm);
- the feed rate in force (SET_FEED_RATE) at each move is the point's FeedRate, else the
  settings' FeedRate, else 1000 (the plug-in's rule);
- a marking path (CuttingProcessType 1) has no feed moves at all: the plug-in holds no
  marking template and leaves it out, so a mark is never cut through the part;
- rs274 reports no feed move beyond them. Templates are expected to hold no feed moves;
- the torch (the spindle in rs274's words: M3/M4 on, M5 off) is never on during a rapid
  (STRAIGHT_TRAVERSE): it is switched on only once the rapid has reached the path's start, and
  off again before the next rapid. When the program switches the torch at all, no feed move
  runs with it off.

Usage: rs274_check.py [--rs274 PROGRAM] FILE...
Prints one line per file; exit status 0 when all pass, 1 when one fails, 2 when rs274 is
missing or a file cannot be read.
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

LINE_TOLERANCE = 0.001  # mm, and degrees for A
ARC_TOLERANCE = 0.01  # mm

CANON = re.compile(r"^\s*\d+\s+N\S*\s+([A-Z_0-9]+)\((.*)\)\s*$")


class CheckFailure(Exception):
    pass


def read_abi(path):
    fields = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            name, sep, value = line.partition("=")
            if sep:
                fields[name] = value
    try:
        settings_feed = int(fields["Settings.FeedRate"])
        paths = []
        for i in range(int(fields["ToolpathCount"])):
            paths.append((int(fields[f"Toolpath[{i}].FirstPointIndex"]),
                          int(fields[f"Toolpath[{i}].PointCount"]),
                          int(fields[f"Toolpath[{i}].PartIndex"]),
                          int(fields[f"Toolpath[{i}].PathIndex"]),
                          int(fields[f"Toolpath[{i}].CuttingProcessType"]) == 1))
        points = []
        for i in range(int(fields["PointCount"])):
            points.append(tuple(float(fields[f"Point[{i}].{c}"]) for c in "XYZA")
                          + (int(fields[f"Point[{i}].FeedRate"]),))
    except (KeyError, ValueError) as e:
        raise CheckFailure(f"{path}: incomplete record ({e})")
    return settings_feed, paths, points


def effective_feed(point, settings_feed):
    if point[4] > 0:
        return point[4]
    if settings_feed > 0:
        return settings_feed
    return 1000


def rs274_process(program, gcode):
    """rs274's run of gcode with an empty tool table, in a folder and HOME of its own: rs274
    keeps its tool table in $HOME/.tool.mmap, truncated and mapped by every run, so runs side
    by side with one HOME kill each other (SIGBUS). The finished process (exit, stdout,
    stderr); TimeoutExpired after 120 s."""
    with tempfile.TemporaryDirectory() as work:
        table = os.path.join(work, "empty.tbl")
        open(table, "w").close()
        return subprocess.run([program, "-t", table, "-g", gcode], cwd=work, stdin=subprocess.DEVNULL,
                              env=dict(os.environ, HOME=work), capture_output=True, text=True, timeout=120)


def run_rs274(program, gcode):
    try:
        done = rs274_process(program, os.path.abspath(gcode))
    except subprocess.TimeoutExpired:
        raise CheckFailure("rs274 did not finish within 120 s")
    if done.returncode != 0:
        said = " | ".join(l for l in done.stderr.splitlines() if l.strip() and l.strip() != "executing")
        raise CheckFailure(f"rs274 exited with {done.returncode}: {said}")
    return done.stdout


TORCH_ON = ("START_SPINDLE_CLOCKWISE", "START_SPINDLE_COUNTERCLOCKWISE")
TORCH_OFF = "STOP_SPINDLE_TURNING"


def check_torch_order(canon_output):
    """Faults in the torch's order: a rapid with the torch on, a cut with it off."""
    torch = False
    switched = False
    position = None
    cold_cut = None
    for line in canon_output.splitlines():
        m = CANON.match(line)
        if not m:
            continue
        name, args = m.group(1), m.group(2)
        if name in TORCH_ON:
            torch = switched = True
        elif name == TORCH_OFF:
            torch = False
        elif name == "STRAIGHT_TRAVERSE":
            end = tuple(float(a) for a in args.split(",")[:4])
            if torch:
                raise CheckFailure(f"a rapid from {position} to {end} with the torch on (line {line.split()[0]})")
            position = end
        elif name in ("STRAIGHT_FEED", "ARC_FEED"):
            if not torch and cold_cut is None:
                cold_cut = line.split()[0]
    if switched and cold_cut is not None:
        raise CheckFailure(f"a feed move with the torch off (line {cold_cut})")


def feed_moves(canon_output):
    """The feed moves rs274 reports, each with its start, end, feed in force and arc data."""
    position = None
    feed = 0.0
    moves = []
    feed_rates = 0
    check_torch_order(canon_output)
    for line in canon_output.splitlines():
        m = CANON.match(line)
        if not m:
            continue
        name, args = m.group(1), m.group(2)
        if name == "SET_FEED_RATE":
            feed = float(args)
            feed_rates += 1
        elif name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED"):
            v = [float(a) for a in args.split(",")]
            end = (v[0], v[1], v[2], v[3])
            if name == "STRAIGHT_FEED":
                moves.append({"kind": "line", "start": position, "end": end, "feed": feed})
            position = end
        elif name == "ARC_FEED":
            v = [float(a) for a in args.split(",")]
            # first_end, second_end, first_axis, second_axis, rotation, axis_end_point, a, b, c
            end = (v[0], v[1], v[5], v[6])
            moves.append({"kind": "arc", "start": position, "end": end, "feed": feed,
                          "centre": (v[2], v[3]), "rotation": int(v[4])})
            position = end
    return moves, feed_rates


def close(a, b, tolerance):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def arc_takes_in(move, previous, run):
    """Whether the arc from `previous` passes through the points of `run` in order."""
    cx, cy = move["centre"]
    radius = math.hypot(previous[0] - cx, previous[1] - cy)
    last = previous
    for p in run:
        if abs(math.hypot(p[0] - cx, p[1] - cy) - radius) > ARC_TOLERANCE:
            return False
        if abs(p[2] - move["end"][2]) > ARC_TOLERANCE or abs(p[3] - move["end"][3]) > ARC_TOLERANCE:
            return False
        turn = (last[0] - cx) * (p[1] - cy) - (last[1] - cy) * (p[0] - cx)
        if turn * move["rotation"] <= 0:
            return False
        last = p
    return True


def compare(moves, settings_feed, paths, points):
    index = 0
    counts = {"line": 0, "arc": 0}
    for number, (first, count, part, path_index, marking) in enumerate(paths):
        where = f"part {part} path {path_index}"
        pts = points[first:first + count]
        if marking:
            continue
        k = 1
        while k < count:
            if index >= len(moves):
                raise CheckFailure(f"{where}: no feed move reaches point {first + k}")
            move = moves[index]
            if k == 1 and (move["start"] is None or not close(move["start"], pts[0][:4], LINE_TOLERANCE)):
                raise CheckFailure(f"{where}: the feed moves start at {move['start']}, not at the path's first point "
                                   f"{pts[0][:4]}")
            if move["kind"] == "line":
                if not close(move["end"], pts[k][:4], LINE_TOLERANCE):
                    raise CheckFailure(f"{where}: STRAIGHT_FEED to {move['end']} differs from point {first + k} "
                                       f"{pts[k][:4]}")
                covered = [pts[k]]
                k += 1
            else:
                end = None
                for e in range(k + 1, count):
                    if not arc_takes_in(move, pts[k - 1], pts[k:e + 1]):
                        break
                    if close(move["end"][:2], pts[e][:2], ARC_TOLERANCE):
                        end = e
                        break
                if end is None:
                    raise CheckFailure(f"{where}: ARC_FEED to {move['end']} around {move['centre']} does not run "
                                       f"through the points from {first + k} on")
                covered = pts[k:end + 1]
                k = end + 1
            for p in covered:
                wanted = effective_feed(p, settings_feed)
                if abs(move["feed"] - wanted) > LINE_TOLERANCE:
                    raise CheckFailure(f"{where}: feed rate {move['feed']} in force, the point's is {wanted}")
            counts[move["kind"]] += 1
            index += 1
    if index < len(moves):
        raise CheckFailure(f"{len(moves) - index} feed moves beyond the hand-off's points, the first to "
                           f"{moves[index]['end']}")
    return counts


def check(program, gcode):
    settings_feed, paths, points = read_abi(gcode + ".abi.txt")
    moves, feed_rates = feed_moves(run_rs274(program, gcode))
    counts = compare(moves, settings_feed, paths, points)
    return f"{counts['line']} straight feeds, {counts['arc']} arc feeds, {feed_rates} feed rates"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rs274", default=shutil.which("rs274") or "/usr/bin/rs274")
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    if not os.access(args.rs274, os.X_OK):
        print(f"rs274 check: {args.rs274} not found (Debian's linuxcnc-uspace provides it)")
        return 2
    failed = False
    for gcode in args.files:
        if not os.path.isfile(gcode) or not os.path.isfile(gcode + ".abi.txt"):
            print(f"rs274 check: {gcode}: the file or its .abi.txt record is missing"
                  " (the plug-in writes the record only with VELTROP_POSTPROCESSOR_TRACE=1)")
            return 2
        try:
            print(f"rs274 check passed: {gcode}: {check(args.rs274, gcode)}")
        except CheckFailure as e:
            print(f"rs274 check FAILED: {gcode}: {e}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
