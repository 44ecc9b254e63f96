#!/usr/bin/python3
"""Writes a generated sheet-metal shop job as a vltnest JSON part set (millimetres).

    make_shop_job.py --parts 50 --seed 1 [--sheet 3000 1500] [--identical KIND] --out FILE

The job mixes, in turn, rectangles with holes (round holes or a rectangular cut-out),
flanges (rings with bolt holes), L shapes and discs, 50 to 800 mm in size. With
--identical (plate, flange, bracket or disc) it is one part of that kind drawn once and
repeated: a job of identical parts as engine 5 nests them. The same
seed and part count give the same file on every machine: only random() of Python's
seeded Mersenne Twister is drawn, never a routine whose draws differ between versions.
"""
import argparse
import json
import math
import random
import sys


def circle(cx, cy, r, ccw=True):
    n = max(16, min(72, int(math.ceil(2 * math.pi * r / 12.0))))
    pts = [[round(cx + r * math.cos(2 * math.pi * i / n), 4), round(cy + r * math.sin(2 * math.pi * i / n), 4)]
           for i in range(n)]
    return pts if ccw else pts[::-1]


def rect(x, y, w, h):
    return [[x, y], [x + w, y], [x + w, y + h], [x, y + h]]


class Job:
    def __init__(self, seed):
        self.rng = random.Random(seed)

    def between(self, lo, hi, step=5):
        """A multiple of step from lo to hi."""
        n = int((hi - lo) // step)
        return lo + step * min(n, int(self.rng.random() * (n + 1)))

    def plate_with_holes(self):
        w, h = self.between(150, 800), self.between(100, 500)
        if self.rng.random() < 0.5:
            cw, ch = round(w * 0.5), round(h * 0.5)
            holes = [rect(round((w - cw) / 2), round((h - ch) / 2), cw, ch)[::-1]]
        else:
            r = max(5, round(min(w, h) * 0.12))
            m = 2 * r
            holes = [circle(x, y, r, False) for x, y in ((m, m), (w - m, m), (w - m, h - m), (m, h - m))]
        return {"outer": rect(0, 0, w, h), "holes": holes}

    def flange(self):
        r = self.between(60, 400)
        inner = round(r * (0.35 + 0.2 * self.rng.random()))
        bolt = max(6, round((r - inner) * 0.18))
        ring = (r + inner) / 2.0
        count = 4 + 2 * int(self.rng.random() * 3)
        holes = [circle(r, r, inner, False)]
        for k in range(count):
            a = 2 * math.pi * k / count
            holes.append(circle(r + ring * math.cos(a), r + ring * math.sin(a), bolt, False))
        return {"outer": circle(r, r, r), "holes": holes}

    def l_shape(self):
        w, h = self.between(150, 800), self.between(150, 800)
        t = self.between(50, max(50, round(min(w, h) * 0.4)))
        return {"outer": [[0, 0], [w, 0], [w, t], [t, t], [t, h], [0, h]]}

    def disc(self):
        r = self.between(25, 300)
        return {"outer": circle(r, r, r)}


def make(count, seed):
    job = Job(seed)
    kinds = (job.plate_with_holes, job.flange, job.l_shape, job.disc)
    return [kinds[i % len(kinds)]() for i in range(count)]


IDENTICAL_KINDS = {"plate": Job.plate_with_holes, "flange": Job.flange, "bracket": Job.l_shape, "disc": Job.disc}


def make_identical(count, seed, kind):
    part = IDENTICAL_KINDS[kind](Job(seed))
    return [part for _ in range(count)]


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--parts', type=int, required=True)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--sheet', type=float, nargs=2, default=[3000.0, 1500.0], metavar=('W', 'H'))
    ap.add_argument('--identical', choices=sorted(IDENTICAL_KINDS))
    ap.add_argument('--out', required=True)
    args = ap.parse_args(argv)
    if not 1 <= args.parts <= 2000:
        ap.error('--parts takes 1 .. 2000')
    parts = make_identical(args.parts, args.seed, args.identical) if args.identical else make(args.parts, args.seed)
    source = {"generator": "make_shop_job.py", "seed": args.seed}
    if args.identical:
        source["identical"] = args.identical
    data = {"sheet": args.sheet, "parts": parts, "source": source}
    with open(args.out, 'w', encoding='ascii', newline='\n') as f:
        f.write(json.dumps(data, separators=(', ', ': ')) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
