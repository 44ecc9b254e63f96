#!/usr/bin/python3
"""Converts ESICUP strip-packing instances (nesting XML) to the JSON part sets of vltnest.

    esicup_to_json.py --out DIR INSTANCE.xml...

Every instance becomes DIR/NAME.json: each piece of the lot as many times as its quantity,
scaled so that the parts are 50 to 800 mm (the largest extent of the largest part 800 mm;
when that would make the smallest part's largest extent fall below 50 mm the scale is the
geometric middle of the two limits, and the file says so), with Y turned upwards. The
sheet is the strip's width (the board's Y extent) high and about half the best-known
length wide (the shortest solution length the XML states). An instance without a solution
gets half its lower bound, the total part area over the strip's width, and is marked so.
Where half the length is shorter than a part (turned by 90 degrees where that helps), the
sheet is lengthened to that part plus 12 mm, and the file says so.
vltnest then nests the set on as many such sheets as it needs (--sheets N).

The instances are read from the paths given; nothing is fetched and no instance is stored
in the repository. The extra member "source" of each file (ignored by vltnest) records the
instance, the scale, the length used and whether it is a lower bound. A summary line per
instance goes to standard output.
"""
import argparse
import json
import math
import os
import sys
import xml.etree.ElementTree as ET

SMALLEST, LARGEST = 50.0, 800.0
FIT_MARGIN = 12.0   # mm a sheet keeps beyond its largest part: vltnest's 6 mm gap and edges


def local(tag):
    return tag.rsplit('}', 1)[-1]


def children(node, name):
    return [c for c in node if local(c.tag) == name]


def child(node, name):
    found = children(node, name)
    return found[0] if found else None


def polygon_points(poly):
    lines = child(poly, 'lines')
    if lines is None:
        raise ValueError('polygon %s has no lines' % poly.get('id'))
    segments = sorted(children(lines, 'segment'), key=lambda s: int(s.get('n', '0')))
    return [(float(s.get('x0')), float(s.get('y0'))) for s in segments]


def area(points):
    twice = 0.0
    for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
        twice += x0 * y1 - x1 * y0
    return abs(twice) / 2.0


def extent(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return max(max(xs) - min(xs), max(ys) - min(ys))


def convert(path):
    root = ET.parse(path).getroot()
    name = os.path.splitext(os.path.basename(path))[0]
    polygons = {}
    for group in children(root, 'polygons'):
        for poly in children(group, 'polygon'):
            polygons[poly.get('id')] = poly
    problem = child(root, 'problem')
    if problem is None:
        raise ValueError('no problem element')

    def pieces(section):
        out = []
        node = child(problem, section)
        for piece in children(node, 'piece') if node is not None else []:
            comp = child(piece, 'component')
            if comp is None or comp.get('idPolygon') not in polygons:
                raise ValueError('piece %s names no polygon' % piece.get('id'))
            pts = polygon_points(polygons[comp.get('idPolygon')])
            dx, dy = float(comp.get('xOffset', '0')), float(comp.get('yOffset', '0'))
            out.append(([(x + dx, y + dy) for x, y in pts], int(piece.get('quantity', '1'))))
        return out

    boards = pieces('boards')
    lot = pieces('lot')
    if not boards or not lot:
        raise ValueError('no board or no lot')
    board = boards[0][0]
    strip_width = max(p[1] for p in board) - min(p[1] for p in board)

    total_area = sum(area(pts) * q for pts, q in lot)
    lengths = []
    for w in root.iter():
        if local(w.tag) == 'solutionWidth' and w.text and float(w.text) > 0:
            lengths.append(float(w.text))
    lower_bound = not lengths
    best = min(lengths) if lengths else total_area / strip_width

    largest = max(extent(pts) for pts, _ in lot)
    smallest = min(extent(pts) for pts, _ in lot)
    scale = LARGEST / largest
    squeezed = smallest * scale < SMALLEST
    if squeezed:
        scale = math.sqrt(SMALLEST * LARGEST / (smallest * largest))

    y_top = max(p[1] for pts, _ in lot for p in pts)
    parts = []
    for pts, quantity in lot:
        # The XML counts Y downwards from the upper left corner: turned upwards (mirrored
        # about a horizontal line), so the parts keep their true shape.
        outer = [[round(x * scale, 4), round((y_top - y) * scale, 4)] for x, y in pts]
        parts += [{"outer": outer} for _ in range(quantity)]
    # Half the length may be shorter than a part: the sheet is then lengthened so that every
    # part fits it (turned by 90 degrees where that helps), with room for the gap and edge.
    width_mm = strip_width * scale
    length_mm = best * scale / 2.0
    need = 0.0
    for pts, _ in lot:
        xs = [p[0] * scale for p in pts]
        ys = [p[1] * scale for p in pts]
        w, h = max(xs) - min(xs), max(ys) - min(ys)
        need = max(need, min(w, h) if max(w, h) <= width_mm - FIT_MARGIN else w)
    raised = need + FIT_MARGIN > length_mm
    if raised:
        length_mm = need + FIT_MARGIN
    sheet = [round(length_mm, 1), round(width_mm, 1)]
    source = {"instance": name, "scale": scale, "best_length": best, "length_is_lower_bound": lower_bound,
              "strip_width": strip_width, "scale_squeezed": squeezed, "sheet_lengthened_to_fit": raised,
              "part_area_mm2": total_area * scale * scale}
    return name, {"sheet": sheet, "parts": parts, "source": source}


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--out', required=True, help='folder for the JSON part sets')
    ap.add_argument('instances', nargs='+', help='ESICUP nesting XML files')
    args = ap.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    failed = 0
    for path in args.instances:
        try:
            name, data = convert(path)
        except (ET.ParseError, ValueError, TypeError, OSError) as e:
            print('esicup_to_json: %s: %s' % (path, e), file=sys.stderr)
            failed += 1
            continue
        with open(os.path.join(args.out, name + '.json'), 'w', encoding='ascii', newline='\n') as f:
            f.write(json.dumps(data, separators=(', ', ': ')) + '\n')
        s = data['source']
        print('%s parts=%d sheet=%gx%g scale=%.4g length=%g%s%s%s' % (
            name, len(data['parts']), data['sheet'][0], data['sheet'][1], s['scale'], s['best_length'],
            ' (lower bound)' if s['length_is_lower_bound'] else '', ' (scale squeezed)' if s['scale_squeezed'] else '',
            ' (sheet lengthened to fit the largest part)' if s['sheet_lengthened_to_fit'] else ''))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
