#!/usr/bin/python3
"""Outside check of a tube made by the tube designer's core and written by the tube layout
DXF writer (test_tube_export): ezdxf's document loader reads the file, ezdxf.recover's audit
finds nothing to fix, and the entities per layer and type are those of the manifest."""
import argparse
import collections
import json
import os
import sys

import ezdxf
from ezdxf import recover


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    args = ap.parse_args()
    with open(os.path.join(args.dir, "tube.json"), encoding="ascii") as f:
        manifest = json.load(f)
    path = os.path.join(args.dir, manifest["file"])
    doc = ezdxf.readfile(path)
    _, auditor = recover.readfile(path)
    if auditor.has_errors or auditor.has_fixes:
        print("recover found something to fix:", [str(e) for e in auditor.errors + auditor.fixes])
        return 1
    counts = collections.Counter(f"{e.dxf.layer}|{e.dxftype()}" for e in doc.modelspace())
    if dict(counts) != manifest["layers"]:
        print("entities per layer differ:", dict(counts), "expected", manifest["layers"])
        return 1
    print("tube export: %d entities on %d layers" % (sum(counts.values()), len(counts)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
