#!/usr/bin/python3
"""Reads back the PDF piece labels that test_piece_labels writes, with poppler's pdfinfo and
pdftotext, and checks them against labels.json (the labels each document holds, its layout
and margins), with nothing of the program's own code.

For every document: the page count (the one-page layout's rows per page recomputed from its
margins; one label a page otherwise; one empty page without labels), the exact page size, the
creator, a creation date of the last day, the author and creator tool of the XMP metadata
(pdfinfo -meta), the lines of every label in their order on their page (pdftotext -raw; the
one-page and landscape layouts show the text as Windows-1252 can, "?" for the rest; the
portrait layout's turned lines are compared word by word), and for the one-page and
landscape layouts every word's box on its page, the portrait layout's turned words too
(pdftotext -bbox).

Usage: pdf_labels_check.py --dir FOLDER
Prints one line per finding and exits 1 when there is any.
"""
import argparse
import datetime
import json
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ET

PAGES = {"onepage": (595, 842), "landscape": (142, 85), "portrait": (85, 142)}
FONT = 11.0
# poppler's word box reaches the font's whole ascent, above its tallest glyph: a box top may
# lie this far above the page's upper edge with every glyph on the page.
ASCENT_SLACK = 0.2 * FONT


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout.decode("utf-8")


def rows_per_page(left, top):
    """How many rows of the one-page layout fit a page: the fourth line of a row stays top
    points or more above the lower edge; a page takes at least one row."""
    rows = 0
    while (842 - top - 70 * rows) - 3 * 13.2 >= top:
        rows += 1
    return max(rows, 1)


def columns_per_row(left):
    columns = 0
    while left + 150 * columns <= 595 - left:
        columns += 1
    return max(columns, 1)


def pages_of(doc):
    """The labels (indices) of each page."""
    n = len(doc["labels"])
    if n == 0:
        return [[]]
    if doc["layout"] != "onepage":
        return [[i] for i in range(n)]
    columns = columns_per_row(doc["left"])
    per_page = columns * rows_per_page(doc["left"], doc["top"])
    return [list(range(i, min(i + per_page, n))) for i in range(0, n, per_page)]


def shown(text, layout):
    if layout == "portrait":
        return text
    return text.encode("cp1252", errors="replace").decode("cp1252")


def check_info(path, doc, pages, findings):
    info = run("pdfinfo", "-isodates", path)
    fields = dict(line.split(":", 1) for line in info.splitlines() if ":" in line)
    fields = {k.strip(): v.strip() for k, v in fields.items()}
    if fields.get("Pages") != str(len(pages)):
        findings.append(f"{path}: {fields.get('Pages')} pages, expected {len(pages)}")
    w, h = PAGES[doc["layout"]]
    if not re.fullmatch(rf"{w} x {h} pts.*", fields.get("Page size", "")):
        findings.append(f"{path}: page size {fields.get('Page size')}, expected {w} x {h} pts")
    if fields.get("Creator") != "Veltrop":
        findings.append(f"{path}: creator {fields.get('Creator')!r}")
    created = fields.get("CreationDate", "")
    try:
        when = datetime.datetime.fromisoformat(created.replace("Z", "+00:00"))
        age = datetime.datetime.now(datetime.timezone.utc) - when
        if not datetime.timedelta(minutes=-5) <= age <= datetime.timedelta(days=1):
            findings.append(f"{path}: creation date {created} is not of the last day")
    except ValueError:
        findings.append(f"{path}: creation date {created!r} cannot be read")
    meta = run("pdfinfo", "-meta", path)
    ns = {"dc": "http://purl.org/dc/elements/1.1/", "xmp": "http://ns.adobe.com/xap/1.0/",
          "rdf": "http://www.w3.org/1999/02/22-rdf-syntax-ns#"}
    try:
        root = ET.fromstring(meta[meta.index("<x:xmpmeta"):meta.rindex("</x:xmpmeta>") + len("</x:xmpmeta>")])
        authors = [li.text for li in root.iterfind(".//dc:creator/rdf:Seq/rdf:li", ns)]
        tool = root.find(".//xmp:CreatorTool", ns)
        if authors != ["Veltrop"]:
            findings.append(f"{path}: XMP author {authors}")
        if tool is None or tool.text != "Veltrop":
            findings.append(f"{path}: XMP creator tool {None if tool is None else tool.text!r}")
    except (ValueError, ET.ParseError) as e:
        findings.append(f"{path}: no readable XMP metadata ({e})")


def check_text(path, doc, pages, findings):
    layout = doc["layout"]
    for number, labels in enumerate(pages, 1):
        text = run("pdftotext", "-raw", "-f", str(number), "-l", str(number), path, "-")
        expected = [shown(line, layout) for i in labels for line in doc["labels"][i]]
        if layout == "portrait":
            got, want = text.split(), " ".join(expected).split()
        else:
            got = [line.rstrip() for line in text.replace("\f", "").splitlines() if line.strip()]
            want = [line.rstrip() for line in expected]
        if got != want:
            findings.append(f"{path} page {number}: text {got!r}, expected {want!r}")


def check_boxes(path, doc, pages, findings):
    html = run("pdftotext", "-bbox", path, "-")
    root = ET.fromstring(re.sub(r"<!DOCTYPE[^>]*>", "", html).replace('xmlns="http://www.w3.org/1999/xhtml"', ""))
    page_elements = root.findall(".//page")
    for number, page in enumerate(page_elements, 1):
        w, h = float(page.get("width")), float(page.get("height"))
        words = page.findall("word")
        want = sum(len(" ".join(doc["labels"][i]).split()) for i in pages[number - 1]) if number <= len(pages) else 0
        if len(words) != want:
            findings.append(f"{path} page {number}: {len(words)} words, expected {want}")
        for word in words:
            x0, y0, x1, y1 = (float(word.get(k)) for k in ("xMin", "yMin", "xMax", "yMax"))
            if x0 < 0 or x1 > w or y1 > h or y0 < -ASCENT_SLACK:
                findings.append(f"{path} page {number}: {word.text!r} at ({x0}, {y0}, {x1}, {y1}) leaves the page")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    args = parser.parse_args()
    findings = []
    docs = json.load(open(os.path.join(args.dir, "labels.json"), encoding="utf-8"))
    if not docs:
        findings.append("labels.json lists no document")
    for doc in docs:
        path = os.path.join(args.dir, doc["file"])
        if not os.path.exists(path):
            findings.append(f"{path}: missing")
            continue
        pages = pages_of(doc)
        check_info(path, doc, pages, findings)
        check_text(path, doc, pages, findings)
        check_boxes(path, doc, pages, findings)
    for f in findings:
        print(f)
    print(f"{len(docs)} documents, {len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
