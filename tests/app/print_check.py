#!/usr/bin/python3
"""Outside check of the "Print" command's files, as test_print_gl copies them out.

NestList.txt is read back as Windows-1252 with CR LF line ends: one line per part of the
fixture, its parts-list entry "<number>. <name>" (the number once, the entry ending with the
part's drawing name), in part order. NestPrint.bmp's header is read with
struct: a BMP file whose width and height are those of the picture the window composed (the
sheet under a header line, its figures below), as the test measured them. Its pixels are read
along the fixture disc's outline (centre and radius in picture pixels, as the test measured
them): near every point of the circle lies a pixel far from the background's grey (230), so
that a round outline does not vanish in the print.
"""
import math
import argparse
import json
import os
import struct
import sys


def check_list(path, fixture):
    with open(path, 'rb') as f:
        data = f.read()
    errors = []
    if not data.endswith(b'\r\n'):
        errors.append('the last line has no CR LF')
    if b'\n' in data.replace(b'\r\n', b'') or b'\r' in data.replace(b'\r\n', b''):
        errors.append('a line end other than CR LF')
    lines = data.decode('cp1252').split('\r\n')[:-1]
    parts = fixture['parts']
    if len(lines) != len(parts):
        errors.append('%d lines for %d parts' % (len(lines), len(parts)))
    for line, part in zip(lines, parts):
        number, _, _ = line.partition('. ')
        if number != str(part['number']) or line != part['entry'] or not line.endswith(part['name']):
            errors.append('line %r, expected number %d and entry %r' % (line, part['number'], part['entry']))
    return errors


BACKGROUND = (230, 230, 230)


def read_pixels(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of an uncompressed 24 or 32 bit BMP."""
    with open(path, 'rb') as f:
        data = f.read()
    offset = struct.unpack('<I', data[10:14])[0]
    width, height = struct.unpack('<ii', data[18:26])
    bits, compression = struct.unpack('<HI', data[28:34])
    if bits not in (24, 32) or compression not in (0, 3):
        raise ValueError('a %d bit picture of compression %d' % (bits, compression))
    step = bits // 8
    stride = (width * step + 3) // 4 * 4
    rows = abs(height)

    def pixel(x, y):
        row = rows - 1 - y if height > 0 else y
        at = offset + row * stride + x * step
        b, g, r = data[at], data[at + 1], data[at + 2]
        return r, g, b
    return width, rows, pixel


def check_disc_outline(path, disc):
    width, height, pixel = read_pixels(path)
    faint = []
    for i in range(72):
        a = 2.0 * math.pi * i / 72.0
        x = int(round(disc['x'] + disc['radius'] * math.cos(a)))
        y = int(round(disc['y'] + disc['radius'] * math.sin(a)))
        farthest = 0
        for dy in range(-2, 3):
            for dx in range(-2, 3):
                if 0 <= x + dx < width and 0 <= y + dy < height:
                    p = pixel(x + dx, y + dy)
                    farthest = max(farthest, sum(abs(c - b) for c, b in zip(p, BACKGROUND)))
        if farthest < 300:
            faint.append((x, y, farthest))
    if faint:
        return ['%d of 72 points of the disc outline stand out less than 300 from the background, first %r'
                % (len(faint), faint[0])]
    return []


def check_bitmap(path, measures):
    with open(path, 'rb') as f:
        header = f.read(54)
    if len(header) < 54:
        return ['the picture is shorter than a BMP header']
    magic, size, _, _, offset = struct.unpack('<2sIHHI', header[:14])
    info_size, width, height = struct.unpack('<Iii', header[14:26])
    errors = []
    if magic != b'BM':
        errors.append('no BMP signature: %r' % magic)
    if size != os.path.getsize(path):
        errors.append('header size %d, file size %d' % (size, os.path.getsize(path)))
    if info_size < 40:
        errors.append('info header of %d bytes' % info_size)
    if width != measures['width'] or abs(height) != measures['height']:
        errors.append('picture %d x %d, expected %d x %d' % (width, abs(height), measures['width'], measures['height']))
    return errors


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--fixture', required=True)
    ap.add_argument('--dir', required=True)
    args = ap.parse_args()
    with open(args.fixture, encoding='utf-8') as f:
        fixture = json.load(f)
    with open(os.path.join(args.dir, 'window.json'), encoding='utf-8') as f:
        measures = json.load(f)
    errors = check_list(os.path.join(args.dir, 'NestList.txt'), fixture)
    errors += check_bitmap(os.path.join(args.dir, 'NestPrint.bmp'), measures)
    if 'disc' not in measures:
        errors.append('the test measured no disc')
    elif not errors:
        errors += check_disc_outline(os.path.join(args.dir, 'NestPrint.bmp'), measures['disc'])
    for e in errors:
        print('FAIL:', e)
    if errors:
        return 1
    print('print files ok: %d list lines, picture %d x %d' % (len(fixture['parts']), measures['width'], measures['height']))
    return 0


if __name__ == '__main__':
    sys.exit(main())
