#!/usr/bin/python3
"""Outside check of the DXF layout writers: dxf_export_samples writes a nested layout in every
flavour through the program's ".dxf" command, and the DXF copy of the saw and drill job file
set, with a manifest of what it wrote; Debian's ezdxf
and the npm package dxf-parser read every file, and their entity counts, layers, line ends,
circle centres and radii, and arc centres, radii and angles must agree with the manifest.

ezdxf reads each file with its document loader (ezdxf.readfile), with ezdxf.recover, whose
audit must find nothing to fix, and with its low-level tag loader, on which the header
($ACADVER, $HANDSEED) and the handles (one per object, all below the seed) are checked.
dxf-parser and ezdxf's document keep the last layer pair of an entity that carries several;
ezdxf's tag loader reports them all."""
import argparse
import json
import math
import os
import subprocess
import sys

import ezdxf
from ezdxf import recover
from ezdxf.lldxf.tagger import ascii_tags_loader

TOL = 1e-9


def close(a, b, tol=TOL):
    return abs(a - b) <= tol * max(1.0, abs(a), abs(b))


def angle_close(a, b):
    d = abs(a - b) % 360.0
    return min(d, 360.0 - d) <= 1e-9


def tag_entities(path):
    """Entities of the ENTITIES section as ezdxf's tag loader sees them."""
    with open(path, "rt", encoding="cp1252") as f:
        tags = list(ascii_tags_loader(f))
    out, current, in_entities = [], None, False
    for code, value in tags:
        if code == 2 and value == "ENTITIES":
            in_entities = True
        if code == 0:
            current = None
            if in_entities and value in ("LINE", "CIRCLE", "ARC"):
                current = {"type": value, "layers": [], "groups": {}}
                out.append(current)
            if value == "ENDSEC":
                in_entities = False
            continue
        if current is None:
            continue
        if code == 8:
            current["layers"].append(value)
        elif 10 <= code <= 51:
            current["groups"][str(code)] = float(value)
    return out


def compare_geometry(tag, written, got_groups, errors):
    for code in {"LINE": ("10", "20", "11", "21"), "CIRCLE": ("10", "20", "40"),
                 "ARC": ("10", "20", "40")}[written["type"]]:
        if not close(got_groups[code], written["groups"][code]):
            errors.append(f"{tag}: group {code} {got_groups[code]} != {written['groups'][code]}")
    if written["type"] == "ARC":
        for code in ("50", "51"):
            if not angle_close(got_groups[code], written["groups"][code]):
                errors.append(f"{tag}: angle {code} {got_groups[code]} != {written['groups'][code]}")


def check_tags(name, path, written, errors):
    got = tag_entities(path)
    if len(got) != len(written):
        errors.append(f"{name}: ezdxf tags: {len(got)} entities, written {len(written)}")
        return
    for i, (g, w) in enumerate(zip(got, written)):
        tag = f"{name} entity {i} (ezdxf tags)"
        if g["type"] != w["type"] or g["layers"] != w["layers"]:
            errors.append(f"{tag}: {g['type']} {g['layers']} != {w['type']} {w['layers']}")
            continue
        compare_geometry(tag, w, g["groups"], errors)


def check_header_and_handles(name, path, errors):
    """The header names the version and the handle seed; every handle is unique and below it."""
    with open(path, "rt", encoding="cp1252") as f:
        tags = list(ascii_tags_loader(f))
    header, handles, variable, in_header = {}, [], None, False
    for code, value in tags:
        if code == 2 and value == "HEADER":
            in_header = True
        elif code == 0 and value == "ENDSEC":
            in_header = False
        elif in_header and code == 9:
            variable = value
        elif in_header and variable:
            header[variable] = value
            variable = None
        elif code == 5:
            handles.append(int(value, 16))
    if header.get("$ACADVER") not in ("AC1009", "AC1014"):
        errors.append(f"{name}: $ACADVER {header.get('$ACADVER')}")
    if "$HANDSEED" not in header:
        errors.append(f"{name}: no $HANDSEED")
        return
    seed = int(header["$HANDSEED"], 16)
    if len(set(handles)) != len(handles):
        errors.append(f"{name}: {len(handles) - len(set(handles))} repeated handles")
    if handles and max(handles) >= seed:
        errors.append(f"{name}: handle {max(handles):X} not below $HANDSEED {seed:X}")


def check_recover(name, path, errors):
    """ezdxf's recover loader and its audit: nothing to fix, no error."""
    try:
        _, auditor = recover.readfile(path)
    except (ezdxf.DXFError, ValueError, TypeError) as e:
        errors.append(f"{name}: ezdxf.recover refused it: {e}")
        return
    for fix in auditor.fixes:
        errors.append(f"{name}: ezdxf.recover fixed: {fix.message}")
    for err in auditor.errors:
        errors.append(f"{name}: ezdxf.recover error: {err.message}")


def check_document(name, path, written, errors):
    """ezdxf's document model: the named table entries and every entity as written."""
    try:
        doc = ezdxf.readfile(path)
    except (ezdxf.DXFError, ValueError, TypeError) as e:
        errors.append(f"{name}: ezdxf's document loader refused it: {e}")
        return
    if doc.dxfversion != "AC1009":
        for table, entry in ((doc.linetypes, "BYLAYER"), (doc.linetypes, "BYBLOCK"), (doc.layers, "0"),
                             (doc.styles, "STANDARD"), (doc.appids, "ACAD")):
            if not table.has_entry(entry):
                errors.append(f"{name}: ezdxf document: no table entry {entry}")
    got = [e for e in doc.modelspace() if e.dxftype() in ("LINE", "CIRCLE", "ARC")]
    if len(got) != len(written):
        errors.append(f"{name}: ezdxf document: {len(got)} entities, written {len(written)}")
        return
    for i, (e, w) in enumerate(zip(got, written)):
        tag = f"{name} entity {i} (ezdxf document)"
        if e.dxftype() != w["type"] or e.dxf.layer != w["layers"][-1]:
            errors.append(f"{tag}: {e.dxftype()} {e.dxf.layer} != {w['type']} {w['layers']}")
            continue
        if w["type"] == "LINE":
            groups = {"10": e.dxf.start.x, "20": e.dxf.start.y, "11": e.dxf.end.x, "21": e.dxf.end.y}
        else:
            groups = {"10": e.dxf.center.x, "20": e.dxf.center.y, "40": e.dxf.radius}
            if w["type"] == "ARC":
                groups.update({"50": e.dxf.start_angle, "51": e.dxf.end_angle})
        compare_geometry(tag, w, groups, errors)


def check_dxf_parser(name, path, written, args, errors):
    out = subprocess.run(["node", args.js, args.modules, path], capture_output=True, text=True)
    if out.returncode != 0:
        errors.append(f"{name}: dxf-parser failed: {out.stderr.strip()}")
        return
    got = [e for e in json.loads(out.stdout)["entities"] if e["type"] in ("LINE", "CIRCLE", "ARC")]
    if len(got) != len(written):
        errors.append(f"{name}: dxf-parser: {len(got)} entities, written {len(written)}")
        return
    for i, (e, w) in enumerate(zip(got, written)):
        tag = f"{name} entity {i} (dxf-parser)"
        if e["type"] != w["type"] or e["layer"] != w["layers"][-1]:
            errors.append(f"{tag}: {e['type']} {e['layer']} != {w['type']} {w['layers']}")
            continue
        if w["type"] == "LINE":
            (x1, y1), (x2, y2) = e["vertices"]
            groups = {"10": x1, "20": y1, "11": x2, "21": y2}
        else:
            groups = {"10": e["center"][0], "20": e["center"][1], "40": e["radius"]}
            if w["type"] == "ARC":
                groups.update({"50": e["startAngle"], "51": e["endAngle"]})
        compare_geometry(tag, w, groups, errors)
        colour = int(w["colours"][-1]) if w["colours"] else None
        if colour is not None and e.get("colorIndex") != colour:
            errors.append(f"{tag}: colour {e.get('colorIndex')} != {colour}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tool", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--js", required=True)
    ap.add_argument("--modules", required=True)
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    subprocess.run([args.tool, args.work], check=True)
    with open(os.path.join(args.work, "manifest.json")) as f:
        manifest = json.load(f)
    errors = []
    counts = {}
    for name in ("sheet.dxf", "r12.dxf", "profile.dxf", "tubes.dxf"):
        if name not in manifest:
            errors.append(f"{name}: not in the manifest")
    for name, written in manifest.items():
        path = os.path.join(args.work, name)
        if not written:
            errors.append(f"{name}: nothing written")
        check_tags(name, path, written, errors)
        check_header_and_handles(name, path, errors)
        check_document(name, path, written, errors)
        check_recover(name, path, errors)
        check_dxf_parser(name, path, written, args, errors)
        counts[name] = {t: sum(1 for w in written if w["type"] == t) for t in ("LINE", "CIRCLE", "ARC")}
    for name, c in counts.items():
        print(f"{name}: {c['LINE']} LINE, {c['CIRCLE']} CIRCLE, {c['ARC']} ARC")
    if counts.get("r12.dxf", {}).get("ARC", 0) == 0:
        errors.append("r12.dxf has no ARC")
    for e in errors[:50]:
        print(e)
    print(f"{len(manifest)} files read by ezdxf (document, recover, tags) and dxf-parser: "
          + (f"{len(errors)} failed" if errors else "all agree"))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
