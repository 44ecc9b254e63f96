#!/usr/bin/python3
"""Reads back what profile_road_gl left in artefacts/profile_road/<case>/, with programs of
others only: ezdxf (readfile, and recover with nothing to fix) for the layout DXF, LinuxCNC's
rs274 for the plasma programs, poppler's pdftotext for the labels.

For every case folder with a manifest.json ({"profile_type", "kerf", "plasma_program",
"cut_path_layer", "saw_job", "pieces": [{"file", "mark", "length"}]}):
- layout.dxf: every piece has an outline on the layer "Layout frame" (its LINEs joined at
  their ends) as long in X as the piece, within the kerf + 0.5 mm; no outline is used twice;
  the circles of its "BO contours <d>" layers are the BO holes of the pieces' NC1 files, as
  many of each whole diameter (read by tests/tools/saw_drill_check.py's readers);
- plasma-*: each program (not the plug-in's .txt record) runs through
  `rs274 -t <empty tool table> -g FILE` with exit status 0 and moves the torch, which is
  switched on only after the rapid to a path's start and never on during a rapid
  (tests/support/rs274_check.py's torch order); where the
  manifest says the section makes a program, there is one; a program holds every piece of
  the manifest (one "(Part <n> path ..." part for each), and each piece's marking (its piece
  mark, stroked on the web) is noted as left out, never cut ("(Part <n> path <m>: marking
  left out ...)" with no motion of its own; the designer's pieces, of no file, have none);
  every X word lies on the bar (the pieces'
  lengths and kerfs) within 1000 mm;
- job/: the saw and drill program, the TXT list (each piece's "mark  L = length" line) and the
  labels PDF (pdftotext finds every piece's mark, as many times as the job has pieces of it);
  where the manifest says "saw_job": false (a layout without cut lines), no file at all; with
  "cut_path_layer", tests/tools/saw_drill_check.py reads the program against the NC1 files
  and layout.dxf (the cuts a piece and a kerf apart, at the layout's cut lines).

Usage: profile_road_check.py --dir FOLDER
Prints one line per finding and exits 1 when there is any.
"""
import argparse
import collections
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

import ezdxf
from ezdxf import recover

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
import rs274_check  # noqa: E402  the torch order, one rule for every G-code check
import saw_drill_check  # noqa: E402  its NC1 and DXF layout readers

JOIN = 0.01  # mm: two line ends this close are one point of an outline


SQUARE = 0.05  # mm: the X spread of the points an outline has at its least (or greatest) X


def frame_outlines(path, findings, beam):
    """The X extents of the outlines on the layer "Layout frame". An outline off the bar
    (below Y = 0) or whose ends are not square across it (the points at its least or greatest
    X spread over more than SQUARE in X at the heights of its lowest and highest edges) is a
    finding for the frames of a beam or channel layout (beam)."""
    doc = ezdxf.readfile(path)
    _, auditor = recover.readfile(path)
    problems = [f.message for f in auditor.fixes + auditor.errors]
    lines = [e for e in doc.modelspace() if e.dxftype() == "LINE" and e.dxf.layer == "Layout frame"]

    def same(a, b):
        return abs(a[0] - b[0]) <= JOIN and abs(a[1] - b[1]) <= JOIN

    # The writer puts each outline's lines one after the other: an outline goes on while a
    # line starts where the one before it ended and has not closed. (Neighbouring frames
    # touch, so lines that only share end points are not one outline.)
    outlines = []
    for e in lines:
        current = outlines[-1] if outlines else None
        if current and not current["closed"] and same(current["lines"][-1].dxf.end, e.dxf.start):
            current["lines"].append(e)
        else:
            current = {"lines": [e], "closed": False}
            outlines.append(current)
        current["closed"] = same(e.dxf.end, current["lines"][0].dxf.start)
    groups = {k: o["lines"] for k, o in enumerate(outlines)}
    extents = []
    for members in groups.values():
        points = [(p[0], p[1]) for e in members for p in (e.dxf.start, e.dxf.end)]
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        extents.append(max(xs) - min(xs))
        where = f"{path}: the \"Layout frame\" outline at x {min(xs):.2f} to {max(xs):.2f}"
        if not beam:
            continue
        if min(ys) < -SQUARE:
            findings.append(f"{where} reaches y {min(ys):.3f}, below the bar")
        # Square ends: at the outline's lowest and highest Y its ends lie at its least and
        # greatest X.
        for y in (min(ys), max(ys)):
            level = [x for x, py in points if abs(py - y) <= SQUARE]
            if min(level) - min(xs) > SQUARE or max(xs) - max(level) > SQUARE:
                findings.append(f"{where}: its ends are slanted (at y {y:.2f} it runs from x {min(level):.3f} "
                                f"to {max(level):.3f})")
    return extents, problems


def check_layout(case, manifest, findings, name="layout.dxf"):
    path = os.path.join(case, name)
    if not os.path.isfile(path):
        if name == "layout.dxf":
            findings.append(f"{path}: missing")
        return
    try:
        extents, problems = frame_outlines(path, findings, manifest["profile_type"] in ("I", "U"))
    except (IOError, ezdxf.DXFStructureError) as e:
        findings.append(f"{path}: ezdxf refuses it: {e}")
        return
    for p in problems:
        findings.append(f"{path}: recover: {p}")
    tolerance = manifest["kerf"] + 0.5
    free = sorted(extents)
    for piece in sorted(manifest["pieces"], key=lambda p: p["length"]):
        match = next((x for x in free if abs(x - piece["length"]) <= tolerance), None)
        if match is None:
            findings.append(f"{path}: no \"Layout frame\" outline {piece['length']} long for {piece['mark']} "
                            f"(outlines: {', '.join(f'{x:.2f}' for x in sorted(extents))})")
        else:
            free.remove(match)


def check_layout_holes(case, manifest, findings):
    """The layout's BO circles are the holes of the pieces' NC1 files, diameter by diameter."""
    if not manifest["pieces"] or not all(p["file"] for p in manifest["pieces"]):
        return
    path = os.path.join(case, "layout.dxf")
    if not os.path.isfile(path):
        return
    wanted = collections.Counter()
    for piece in manifest["pieces"]:
        nc1 = saw_drill_check.read_nc1(os.path.join(ROAD_NC1, piece["file"]))
        wanted.update(round(d) for _, _, _, d in nc1["holes"])
    doc = ezdxf.readfile(path)
    found = collections.Counter()
    for e in doc.modelspace():
        if e.dxftype() == "CIRCLE" and e.dxf.layer.startswith("BO contours "):
            found[round(float(e.dxf.layer[len("BO contours "):]))] += 1
    if found != wanted:
        findings.append(f"{path}: BO circles by diameter {dict(sorted(found.items()))}, "
                        f"the NC1 files' holes {dict(sorted(wanted.items()))}")


def check_plasma(case, manifest, findings):
    programs = [p for p in sorted(glob.glob(os.path.join(case, "plasma-*"))) if not p.endswith(".txt")]
    if manifest.get("plasma_program") and not programs:
        findings.append(f"{case}: no plasma program")
    for program in programs:
        r = rs274_check.rs274_process("rs274", os.path.abspath(program))
        if r.returncode != 0:
            findings.append(f"{program}: rs274 exit {r.returncode}: {(r.stdout + r.stderr).strip()[-400:]}")
        elif "STRAIGHT_FEED" not in r.stdout and "ARC_FEED" not in r.stdout:
            findings.append(f"{program}: rs274 reads no feed move")
        else:
            try:
                rs274_check.check_torch_order(r.stdout)
            except rs274_check.CheckFailure as e:
                findings.append(f"{program}: {e}")
        check_program_parts(program, manifest, findings)
        check_program_on_bar(program, manifest, findings)
        if r.returncode == 0 and manifest["profile_type"] in ("I", "U"):
            check_program_holes(program, r.stdout, manifest, findings)


PATH_LINE = re.compile(r"^\(Part (\d+) path (\d+)(: marking left out[^)]*)?\)$")


X_WORD = re.compile(r"(?<![A-Z#])X\s*(-?\d+(?:\.\d*)?|-?\.\d+)")
BAR_MARGIN = 1000.0


def check_program_on_bar(program, manifest, findings):
    """Every X of the program lies on the bar the pieces are cut from, within a margin."""
    bar = sum(p["length"] + manifest["kerf"] for p in manifest["pieces"])
    for n, line in enumerate(open(program, encoding="utf-8", errors="replace").read().splitlines(), 1):
        code = re.sub(r"\([^)]*\)|;.*$", "", line.upper())
        for m in X_WORD.finditer(code):
            x = float(m.group(1))
            if not -BAR_MARGIN <= x <= bar + BAR_MARGIN:
                findings.append(f"{program}:{n}: X{m.group(1)} lies off the bar of {bar:g} mm")
                return


CANON = re.compile(r"^\s*\d+\s+N\S*\s+([A-Z_0-9]+)\((.*)\)\s*$")
PATH_COMMENT = re.compile(r'^"Part (\d+) path (\d+)')
HOLE_TOLERANCE = 0.05  # mm


def program_paths(canon):
    """{part: [[(kind, x, centre x or None)...] per path]} from rs274's canonical moves, each
    path from its "(Part <n> path <m>)" comment on."""
    parts = collections.defaultdict(list)
    current = None
    for line in canon.splitlines():
        m = CANON.match(line)
        if not m:
            continue
        name, args = m.group(1), m.group(2)
        if name == "COMMENT":
            c = PATH_COMMENT.match(args.strip())
            if c:
                current = []
                parts[int(c.group(1))].append(current)
            continue
        if current is None or name not in ("STRAIGHT_FEED", "ARC_FEED"):
            continue
        v = [float(a) for a in args.split(",")]
        current.append((name, v[0], v[2] if name == "ARC_FEED" else None))
    return parts


def hole_centre(path):
    """The X of a hole's centre: a path whose arcs (three or more, most of its moves) turn
    about one centre; None for any other path."""
    centres = sorted(c for kind, _, c in path if kind == "ARC_FEED")
    if len(centres) < 3:
        return None
    middle = centres[len(centres) // 2]
    around = [c for c in centres if abs(c - middle) <= HOLE_TOLERANCE]
    if len(around) < 3 or len(around) * 2 < len(path):
        return None
    return sum(around) / len(around)


def check_program_holes(program, canon, manifest, findings):
    """Every hole the program cuts lies, along the bar, where its piece's NC1 file puts it:
    its centre's X from the piece's start (the least X of the piece's end cuts plus half the
    kerf; from its end for a piece laid out the other way round) within HOLE_TOLERANCE, and
    every hole of the file is cut; and each lies where layout_plasma.dxf draws it, both measured
    from their first end cut (the program's X starts at the bar's end as cut). A part without
    end cuts has no start to measure from."""
    if not all(p["file"] for p in manifest["pieces"]):
        return
    half = manifest["kerf"] / 2.0
    files = [saw_drill_check.read_nc1(os.path.join(ROAD_NC1, p["file"])) for p in manifest["pieces"]]
    wanted = [sorted(x for _, x, _, _ in nc1["holes"]) for nc1 in files]
    free = list(range(len(files)))
    # The layout the program is cut from: its holes' centres, measured as the program
    # measures (from the first end cut, the bar's end as cut).
    layout = os.path.join(os.path.dirname(program), "layout_plasma.dxf")
    drawn, origin = [], None
    if os.path.isfile(layout):
        doc = ezdxf.readfile(layout)
        drawn = [e.dxf.center[0] for e in doc.modelspace()
                 if e.dxftype() == "CIRCLE" and e.dxf.layer.startswith("BO contours ")]
        ends = [p[0] for e in doc.modelspace() if e.dxftype() == "LINE" and e.dxf.layer.startswith("AK initial")
                for p in (e.dxf.start, e.dxf.end)]
        origin = min(ends) if ends else None
    parts = program_paths(canon)
    cuts = [x for paths in parts.values() for p in paths if hole_centre(p) is None for _, x, _ in p]
    cut_from = min(cuts) if cuts else None
    for part, paths in sorted(parts.items()):
        holes = sorted(c for c in (hole_centre(p) for p in paths) if c is not None)
        ends = [x for p in paths if hole_centre(p) is None for _, x, _ in p]
        if not ends:
            continue  # holes alone (no end cut ticked): the program has no piece end to measure from
        start, end = min(ends) + half, max(ends) - half
        if origin is not None and drawn:
            for x in holes:
                near = min(drawn, key=lambda d: abs(d - origin - (x - cut_from)))
                if abs(near - origin - (x - cut_from)) > HOLE_TOLERANCE:
                    findings.append(f"{program}: part {part}'s hole at X {x:.3f} is {x - cut_from:.3f} from the first "
                                    f"cut; {layout} draws it {near - origin:.3f} from its first cut")
        forward = [round(x - start, 3) for x in holes]
        backward = sorted(round(end - x, 3) for x in holes)

        def fits(measured, k):
            return len(measured) == len(wanted[k]) and all(
                abs(a - b) <= HOLE_TOLERANCE for a, b in zip(measured, wanted[k]))

        match = next((k for k in free if fits(forward, k) or fits(backward, k)), None)
        if match is None:
            findings.append(f"{program}: the holes of part {part} lie at {forward} from its start "
                            f"({start:.3f}; {backward} from its end), no piece's NC1 file has them "
                            f"(the files: {[wanted[k] for k in free]})")
        else:
            free.remove(match)


def check_program_parts(program, manifest, findings):
    """Every piece is in the program, and its markings are noted, never cut."""
    parts, marked = set(), set()
    lines = open(program, encoding="utf-8", errors="replace").read().splitlines()
    for i, line in enumerate(lines):
        m = PATH_LINE.match(line.strip())
        if not m:
            continue
        parts.add(int(m.group(1)))
        if m.group(3):
            marked.add(int(m.group(1)))
            following = lines[i + 1].strip() if i + 1 < len(lines) else ""
            if re.match(r"^G[0-3]\b", following):
                findings.append(f"{program}: the marking of part {m.group(1)} path {m.group(2)} is cut")
    if len(parts) != len(manifest["pieces"]):
        findings.append(f"{program}: {len(parts)} parts, the manifest has {len(manifest['pieces'])} pieces")
    # A designer's piece (no file) has no piece mark to stroke.
    if all(not piece["file"] for piece in manifest["pieces"]):
        return
    for p in sorted(parts - marked):
        findings.append(f"{program}: part {p} has no marking noted (its piece mark)")


def check_job(case, manifest, findings):
    job = os.path.join(case, "job")
    if not manifest.get("saw_job", True):
        # A layout without saw cuts gets no Blade/Drill job.
        files = [p for p in glob.glob(os.path.join(job, "**", "*"), recursive=True) if os.path.isfile(p)]
        if files:
            findings.append(f"{job}: a job of a layout without cut lines: {', '.join(sorted(files))}")
        return
    found = {sub: sorted(glob.glob(os.path.join(job, sub, "*"))) for sub in ("G-CODE", "TXT", "DXF", "PRINT")}
    for sub, files in found.items():
        if len(files) != 1:
            findings.append(f"{job}/{sub}: {len(files)} files, expected 1")
    if found["G-CODE"] and os.path.getsize(found["G-CODE"][0]) == 0:
        findings.append(f"{found['G-CODE'][0]}: empty")
    if found["TXT"]:
        text = open(found["TXT"][0], encoding="cp1252", errors="replace").read()
        for piece in manifest["pieces"]:
            line = f"{piece['mark']}  L = {piece['length']:g}"
            if line not in text:
                findings.append(f"{found['TXT'][0]}: no line \"{line}\"")
    if found["PRINT"]:
        pdf = found["PRINT"][0]
        r = subprocess.run(["pdftotext", "-raw", pdf, "-"], capture_output=True, text=True)
        if r.returncode != 0:
            findings.append(f"{pdf}: pdftotext exit {r.returncode}")
            return
        words = " ".join(r.stdout.split())
        for mark, count in collections.Counter(p["mark"] for p in manifest["pieces"]).items():
            shown = words.count("Profile code: " + " ".join(mark.split()))
            if shown != count:
                findings.append(f"{pdf}: \"Profile code: {mark}\" {shown} times, expected {count}")


HERE = os.path.dirname(os.path.abspath(__file__))
SAW_DRILL_CHECK = os.path.join(HERE, "..", "tools", "saw_drill_check.py")
ROAD_NC1 = os.path.join(HERE, "..", "fixtures", "nc1", "road")


def check_saw_cuts(case, manifest, findings):
    """A job of NC1 pieces with the cut path layer: saw_drill_check.py (written apart from the
    program) reads its program against the NC1 files and layout.dxf: the cuts one piece and a
    kerf apart, each at a cut line of the layout, every hole drilled where its file says."""
    if not manifest.get("cut_path_layer") or not all(p["file"] for p in manifest["pieces"]):
        return
    programs = glob.glob(os.path.join(case, "job", "G-CODE", "*"))
    layout = os.path.join(case, "layout.dxf")
    if not programs or not os.path.isfile(layout):
        return
    with tempfile.TemporaryDirectory() as tmp:
        for f in (os.path.join(case, "manifest.json"), layout):
            shutil.copy(f, tmp)
        os.makedirs(os.path.join(tmp, "G-CODE"))
        for f in programs:
            shutil.copy(f, os.path.join(tmp, "G-CODE"))
        r = subprocess.run([sys.executable, SAW_DRILL_CHECK, tmp, "--nc1-dir", ROAD_NC1], capture_output=True, text=True)
        if r.returncode != 0:
            findings.append(f"{case}/job: saw/drill check exit {r.returncode}: {(r.stdout + r.stderr).strip()[-600:]}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    args = parser.parse_args()
    findings = []
    cases = sorted(os.path.dirname(m) for m in glob.glob(os.path.join(args.dir, "*", "manifest.json")))
    if not cases:
        findings.append(f"{args.dir}: no case with a manifest.json")
    # A case folder the road test left without its manifest (emptied by a later test, a case
    # that stopped half way) would go unread: it is a finding.
    for folder in sorted(glob.glob(os.path.join(args.dir, "*", ""))):
        if not os.path.isfile(os.path.join(folder, "manifest.json")):
            findings.append(f"{folder}: no manifest.json")
    for case in cases:
        manifest = json.load(open(os.path.join(case, "manifest.json"), encoding="utf-8"))
        check_layout(case, manifest, findings)
        check_layout(case, manifest, findings, "layout_plasma.dxf")
        check_layout_holes(case, manifest, findings)
        check_plasma(case, manifest, findings)
        check_job(case, manifest, findings)
        check_saw_cuts(case, manifest, findings)
    for f in findings:
        print(f)
    print(f"{len(cases)} cases, {len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
