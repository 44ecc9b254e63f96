#!/usr/bin/python3
"""An outside check of the Blade/Drill saw and drill programs, written apart from their writer.

Usage: saw_drill_check.py FOLDER [FOLDER...] [--nc1-dir DIR]

FOLDER holds manifest.json ({"profile_type", "kerf", "pieces": [{"file", "mark", "length"}]},
"file" an NC1 file: absolute, or relative to FOLDER, to the folder of the manifest's parent or
to --nc1-dir), one or more saw and drill programs anywhere below it (a text file with a
"START PROCESS" comment and "$PATH=" lines), and optionally DXF layouts (layout.dxf and any
*.dxf below FOLDER) whose "Initial cut" and "Final cut" layers hold the cut lines and whose
"BO contours <d>" layers the holes.

Each program is read on its own terms (its comment marks, axis letters and block comments,
whatever the settings were) and compared with the NC1 files and the layout:
  - the pieces of its nesting list ("<n>. <mark>  L = <length>") are the manifest's, by mark
    and length;
  - the saw cuts ("MOVE TO INITIAL|COMMON|FINAL CUT POSITION"): at most one initial cut,
    first; one common cut before every piece but the first; one final cut, last; their X
    rising, no two at one X; two neighbouring cuts as far apart as the piece between them
    plus the kerf (within 0.5 mm); each at a cut line of every DXF layout found, which holds
    every hole of the pieces' NC1 files (as many of each diameter);
  - every drilled hole (the vise move "G0 <long axis><x>" of block 2, the cross move of
    block 3, "BO D<d> <face>"): the piece it is drilled in is the one whose saw cut came last;
    its X from the piece's start (its left cut plus half the kerf; for a first piece without
    an initial cut, its right cut less its length and half the kerf) within 0.5 mm, its Y within
    0.05 mm and its diameter equal to a BO hole of the piece's NC1 file on that face, each
    NC1 hole drilled exactly once. A channel whose blocks say "CONVERTED" lies "Down": its
    web's Y is measured from the other edge (height - y), its flanges' from the other edge
    (width - y).

Exit status 0 when every program agrees, 1 with one line per difference, 2 when the folder
cannot be read (no manifest, no program, an NC1 file missing).
"""
import argparse
import glob
import json
import os
import re
import sys

X_TOLERANCE = 0.5
Y_TOLERANCE = 0.05
SAME_X = 0.005

NUMBER = r"(-?\d+(?:\.\d+)?)"
CUT_LINE = re.compile(r"^G00\s+[A-Za-z]*" + NUMBER + r"\s*\W*MOVE TO (INITIAL|COMMON|FINAL) CUT POSITION")
HOLE_MOVE = re.compile(r"^G0\s+([A-Za-z]+)" + NUMBER + r"\s*\W*BO D(\d+) ([UVO])\b")
BLOCK = re.compile(r"BLOCK ([1-4]) - ([UVO])( CONVERTED)?")
PIECE_LINE = re.compile(r"^\W*(\d+)\. (.*)  L = " + NUMBER)


class Unusable(Exception):
    pass


def read_nc1(path):
    """The header values and the BO holes [(face, x, y, d)] of an NC1 file."""
    try:
        with open(path, encoding="latin-1") as f:
            lines = [l.rstrip("\r\n") for l in f]
    except OSError as e:
        raise Unusable(f"{path}: {e}")
    header, holes, block = [], [], None
    started = False
    for line in lines:
        text = line.strip()
        if not started:
            started = text == "ST"
            continue
        if text.startswith("**") or not text:
            continue
        if re.fullmatch(r"[A-Z]{2}", text):
            block = text
            if text == "EN":
                break
            continue
        if block is None:
            header.append(text)
        elif block == "BO":
            t = text.split()
            if len(t) < 4:
                raise Unusable(f"{path}: BO line '{text}' has fewer than four fields")
            x = float(re.sub(r"[A-Za-z]+$", "", t[1]))
            holes.append((t[0].upper(), x, float(t[2]), float(t[3])))
    if len(header) < 11:
        raise Unusable(f"{path}: the header has {len(header)} lines, not 11 or more")
    return {"mark": header[3], "type": header[7], "length": float(header[8]), "height": float(header[9]),
            "width": float(header[10]), "holes": holes}


def read_program(path):
    """The nesting list, the saw cuts [(kind, x)] and the holes [(piece, face, x, y, d, converted)]."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = [l.rstrip("\r\n") for l in f]
    pieces, cuts, holes = [], [], []
    piece = 0
    x = None
    block = None
    converted = False
    for n, line in enumerate(lines, 1):
        m = PIECE_LINE.match(line)
        if m and not cuts and not holes:
            pieces.append((m.group(2).strip(), float(m.group(3))))
            continue
        m = CUT_LINE.match(line)
        if m:
            kind = m.group(2)
            if kind == "COMMON":
                piece += 1
            cuts.append((kind, float(m.group(1)), n))
            continue
        m = BLOCK.search(line)
        if m and not line.lstrip().startswith("G"):
            block = m.group(1)
            if block == "1":
                converted = m.group(3) is not None
            continue
        m = HOLE_MOVE.match(line)
        if m:
            value = float(m.group(2))
            if block == "2":
                x = value
            elif block == "3":
                if x is None:
                    raise Unusable(f"{path}:{n}: a hole before any vise move")
                holes.append((piece, m.group(4), x, abs(value), float(m.group(3)), converted, n))
            block = None
    return pieces, cuts, holes


def read_layout(path):
    """The X of every cut line and the number of holes per whole diameter of a DXF layout."""
    import ezdxf
    doc = ezdxf.readfile(path)
    xs, holes = [], {}
    for e in doc.modelspace():
        layer = e.dxf.layer
        if e.dxftype() == "LINE" and layer in ("Initial cut", "Final cut"):
            xs.append(e.dxf.start.x)
        elif layer.startswith("BO contours "):
            try:
                d = round(float(layer[len("BO contours "):]))
            except ValueError:
                continue
            holes[d] = holes.get(d, 0) + 1
    return xs, holes


def find_nc1(name, folder, nc1_dir):
    candidates = [name] if os.path.isabs(name) else [os.path.join(folder, name),
                                                      os.path.join(os.path.dirname(folder), name)]
    if nc1_dir and not os.path.isabs(name):
        candidates.append(os.path.join(nc1_dir, name))
    for c in candidates:
        if os.path.isfile(c):
            return c
    raise Unusable(f"NC1 file '{name}' of the manifest is not found")


def programs_in(folder):
    found = []
    for path in sorted(glob.glob(os.path.join(folder, "**", "*"), recursive=True)):
        if not os.path.isfile(path) or path.endswith((".txt", ".json", ".dxf", ".pdf", ".nc1")):
            continue
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read(2_000_000)
        except OSError:
            continue
        if "START PROCESS" in text and "$PATH=" in text:
            found.append(path)
    return found


def check_program(path, manifest, nc1s, layouts):
    """The differences of one program, one text each."""
    problems = []
    kerf = float(manifest.get("kerf", 0.0))
    pieces, cuts, holes = read_program(path)
    name = os.path.basename(path)
    if not pieces:
        return [f"{name}: no nesting list lines ('<n>. <mark>  L = <length>')"]
    by_mark = {}
    for entry, nc1 in zip(manifest["pieces"], nc1s):
        by_mark.setdefault(entry["mark"], nc1)
    files = []
    for mark, length in pieces:
        nc1 = by_mark.get(mark)
        if nc1 is None:
            problems.append(f"{name}: piece '{mark}' of the nesting list is not in the manifest")
            files.append(None)
            continue
        if abs(nc1["length"] - length) > 0.01:
            problems.append(f"{name}: piece '{mark}' is listed {length} long, its NC1 file says {nc1['length']}")
        files.append(nc1)
    # The cuts: order, kinds and spacing.
    kinds = [c[0] for c in cuts]
    initial = kinds[:1] == ["INITIAL"]
    expected = (["INITIAL"] if initial else []) + ["COMMON"] * (len(pieces) - 1) + ["FINAL"]
    if kinds != expected:
        problems.append(f"{name}: the saw cuts are {kinds}, a job of {len(pieces)} pieces needs {expected}"
                        " (one before each piece but the first, one after the last)")
    for a, b in zip(cuts, cuts[1:]):
        if b[1] <= a[1] + SAME_X:
            problems.append(f"{name}:{b[2]}: the cut at X{b[1]:.2f} does not lie right of the one before (X{a[1]:.2f})")
    if kinds == expected:
        # Cut k lies left of piece k (k - 1 without an initial cut).
        offset = 0 if initial else 1
        for k in range(len(cuts) - 1):
            p = k + offset
            spacing = cuts[k + 1][1] - cuts[k][1]
            if abs(spacing - (pieces[p][1] + kerf)) > X_TOLERANCE:
                problems.append(f"{name}:{cuts[k + 1][2]}: the cuts at X{cuts[k][1]:.2f} and X{cuts[k + 1][1]:.2f}"
                                f" are {spacing:.2f} apart, piece {p + 1} ('{pieces[p][0]}') needs"
                                f" {pieces[p][1]:g} + kerf {kerf:g}")
    for layout, (xs, dxf_holes) in layouts.items():
        wanted = {}
        for nc1 in files:
            for h in nc1["holes"] if nc1 else []:
                wanted[round(h[3])] = wanted.get(round(h[3]), 0) + 1
        if wanted != dxf_holes:
            problems.append(f"{os.path.basename(layout)}: holes per diameter {dict(sorted(dxf_holes.items()))},"
                            f" the pieces' NC1 files have {dict(sorted(wanted.items()))}")
        for kind, x, n in cuts:
            if not any(abs(x - lx) <= SAME_X + 0.01 for lx in xs):
                problems.append(f"{name}:{n}: the {kind.lower()} cut at X{x:.2f} is at no cut line of"
                                f" {os.path.basename(layout)}")
    # The start of each piece along the bar.
    starts = {}
    common = [c for c in cuts if c[0] == "COMMON"]
    if initial:
        starts[0] = cuts[0][1] + kerf / 2
    elif common and pieces:
        starts[0] = common[0][1] - kerf / 2 - pieces[0][1]
    for k, c in enumerate(common, 1):
        starts[k] = c[1] + kerf / 2
    # The holes, piece by piece, against the NC1 files.
    for p, nc1 in enumerate(files):
        if nc1 is None:
            continue
        drilled = [h for h in holes if h[0] == p]
        if p not in starts:
            if drilled or nc1["holes"]:
                problems.append(f"{name}: piece {p + 1} ('{pieces[p][0]}') has no saw cut to measure its holes from")
            continue
        wanted = list(nc1["holes"])
        for _, face, x, y, d, converted, n in drilled:
            along = x - starts[p]
            match = None
            for i, (f, hx, hy, hd) in enumerate(wanted):
                if f != face or round(hd) != d:
                    continue
                if converted:
                    hy = (nc1["height"] if face == "V" else nc1["width"]) - hy
                if abs(hx - along) <= X_TOLERANCE and abs(hy - y) <= Y_TOLERANCE:
                    match = i
                    break
            if match is None:
                problems.append(f"{name}:{n}: hole D{d:g} on {face} at X{x:.2f} ({along:.2f} along piece {p + 1}"
                                f" '{pieces[p][0]}') Y{y:.2f} is no hole of its NC1 file")
            else:
                wanted.pop(match)
        for f, hx, hy, hd in wanted:
            problems.append(f"{name}: the NC1 hole D{hd:g} on {f} at x {hx:g} y {hy:g} of piece {p + 1}"
                            f" ('{pieces[p][0]}') is not drilled")
    return problems


def check_folder(folder, nc1_dir):
    manifest_path = os.path.join(folder, "manifest.json")
    try:
        with open(manifest_path, encoding="utf-8") as f:
            manifest = json.load(f)
    except (OSError, ValueError) as e:
        raise Unusable(f"{manifest_path}: {e}")
    if not isinstance(manifest.get("pieces"), list) or not manifest["pieces"]:
        raise Unusable(f"{manifest_path}: no pieces")
    nc1s = [read_nc1(find_nc1(p["file"], folder, nc1_dir)) for p in manifest["pieces"]]
    programs = programs_in(folder)
    if not programs:
        raise Unusable(f"{folder}: no saw and drill program below it")
    layouts = {}
    for path in sorted(glob.glob(os.path.join(folder, "**", "*.dxf"), recursive=True)):
        layouts[path] = read_layout(path)
    problems = []
    for program in programs:
        problems += check_program(program, manifest, nc1s, layouts)
    return programs, problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folders", nargs="+")
    parser.add_argument("--nc1-dir")
    args = parser.parse_args()
    status = 0
    for folder in args.folders:
        try:
            programs, problems = check_folder(folder, args.nc1_dir)
        except Unusable as e:
            print(f"saw/drill check: {folder}: {e}")
            return 2
        for p in problems:
            print(f"saw/drill check FAILED: {folder}: {p}")
        if problems:
            status = 1
        else:
            print(f"saw/drill check passed: {folder}: {len(programs)} program(s)")
    return status


if __name__ == "__main__":
    sys.exit(main())
