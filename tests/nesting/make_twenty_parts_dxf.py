#!/usr/bin/python3
"""Writes tests/fixtures/dxf/twenty_shop_parts.dxf: twenty parts of the shop job generator
(rectangles with holes, flanges, L shapes, discs; seed 7) at half their size, drawn as closed LWPOLYLINEs in
millimetres ($INSUNITS 4), outer contours side by side with 40 mm between them, holes
inside their part. The Autonest window test nests them on a 3000 x 1500 sheet.

Usage: make_twenty_parts_dxf.py [OUT]
"""
import os
import sys

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tools'))
import make_shop_job  # noqa: E402

SCALE = 0.5


def main(argv):
    out = argv[1] if len(argv) > 1 else os.path.join(HERE, '..', 'fixtures', 'dxf', 'twenty_shop_parts.dxf')
    doc = ezdxf.new('R2000')
    doc.header['$INSUNITS'] = 4
    msp = doc.modelspace()
    x = 0.0
    for part in make_shop_job.make(20, 7):
        xs = [p[0] * SCALE for p in part['outer']]
        dx = x - min(xs)
        for ring in [part['outer']] + part.get('holes', []):
            msp.add_lwpolyline([(p[0] * SCALE + dx, p[1] * SCALE) for p in ring], close=True)
        x += max(xs) - min(xs) + 40.0
    doc.saveas(out)


if __name__ == '__main__':
    main(sys.argv)
