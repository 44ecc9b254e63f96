#!/usr/bin/python3
"""Outside check of the "Print" command's files, as test_print_gl copies them out.

NestList.txt is read back as Windows-1252 with CR LF line ends: one line per part of the
fixture, "<number> <parts-list entry>" (the entry ends with the part's drawing name), in part
order. NestPrint.bmp's header is read with
struct: a BMP file whose width and height are those of the picture the window composed (the
sheet under a header line, its figures below), as the test measured them.
"""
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
        number, _, entry = line.partition(' ')
        if number != str(part['number']) or entry != part['entry'] or not entry.endswith(part['name']):
            errors.append('line %r, expected number %d and entry %r' % (line, part['number'], part['entry']))
    return errors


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
    for e in errors:
        print('FAIL:', e)
    if errors:
        return 1
    print('print files ok: %d list lines, picture %d x %d' % (len(fixture['parts']), measures['width'], measures['height']))
    return 0


if __name__ == '__main__':
    sys.exit(main())
