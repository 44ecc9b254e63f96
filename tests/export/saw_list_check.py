#!/usr/bin/python3
"""Reads back the saw jobs that test_saw_job writes and checks them against the facts of
their fixture, with nothing of the program's own code.

For every job of the fixture (tests/fixtures/saw/two_beams.json) the TXT nesting list and the
program are read as Windows-1252 with CR LF after every line. The list's piece lines,
quantities, piece count, weight total, used length and scrap length are recomputed from the
fixture's pieces (laid out shortest first), its right end and its settings. The program must
repeat the list's lines after its own first line, and every program line must be a comment in
the job's comment style, a setting's command followed by such a comment, or a setting's text.

Usage: saw_list_check.py --fixture FILE --dir FOLDER
Prints one line per finding and exits 1 when there is any.
"""
import argparse
import json
import os
import re
import sys
from decimal import ROUND_HALF_UP, Decimal

MARKS = {"0": ("(", ")"), "1": (";", ""), "2": ("<", ">"), "3": ("//", ""), "4": ("--", "")}


def general(value):
    """The shortest text of a number with up to 15 significant digits, no trailing zeros."""
    text = format(value, ".15g")
    return text[:-2] if text.endswith(".0") else text


def read_lines(path, findings):
    """The lines of a Windows-1252 file whose every line ends in CR LF."""
    data = open(path, "rb").read()
    if not data.endswith(b"\r\n"):
        findings.append(f"{path}: the last line does not end in CR LF")
    parts = data.split(b"\r\n")
    if parts and parts[-1] == b"":
        parts.pop()
    for n, part in enumerate(parts, 1):
        if b"\r" in part or b"\n" in part:
            findings.append(f"{path}:{n}: a line break other than CR LF")
    return [p.decode("cp1252") for p in parts]


def piece_weight(p, density):
    """kg of an I or U piece from its mm dimensions; None for any other type."""
    b, h, tw, tf, r, length = (p[k] / 1000.0 for k in ("width", "height", "web", "flange", "webRadius", "length"))
    body = b * length * tf * 2 + (h - tf * 2) * length * tw
    if p["type"] == "I":
        return (body + r * r / 2 * length * 3) * density
    if p["type"] == "U":
        return (body + r * r / 16 * length) * density
    return None


def expected_list(fx, job):
    """The TXT list the fixture's facts give."""
    g = job["gcode"]
    o, c = MARKS.get(g.get("G_COMMENT_TYPE", ""), ("", ""))
    com = lambda words: o + words + c
    pieces = sorted(fx["pieces"], key=lambda p: p["length"])
    lines = [com("This profile nesting list is created by Veltrop"), ""]
    used = round(fx["rightEnd"] + float(fx["finalScrapDistance"]))  # halves to even
    if g.get("G_JOB_NAME") == "1":
        # The name the job is proposed under: the used length and the bar's code.
        lines.append(com(f"Job name: Veltrop {used} " + fx["code"]))
    if g.get("G_PROFILE_CODE") == "1":
        lines.append(com("Profile code: " + fx["code"]))
    if g.get("G_PROFILE_TYPE") == "1":
        lines.append(com("Profile type: " + fx["pieces"][0]["type"]))
    if g.get("G_JOB_DATE") == "1":
        lines += [com("Date: " + fx["date"]), ""]
    lines += ["", com("PROFILES NESTING LIST")]
    for n, p in enumerate(pieces, 1):
        lines.append(com(f"{n}. {p['mark']}  L = {general(p['length'])}"))
    lines.append("")
    quantities = {}
    for p in pieces:
        if p["mark"]:
            quantities[p["mark"]] = quantities.get(p["mark"], 0) + 1
    lines += [com(f"{mark} QUANTITY: {q}") for mark, q in quantities.items()]
    density = float(fx["materialDensity"])
    total = sum(w for w in (piece_weight(p, density) for p in pieces) if w is not None)
    rounded = Decimal(repr(total)).quantize(Decimal("0.01"), rounding=ROUND_HALF_UP)
    lines += ["", com(f"QUANTITY TOTAL: {len(pieces)}"), com(f"APROX. WEIGHT TOTAL: {general(float(rounded))} Kg"), ""]
    if g.get("G_JOB_TOOL_LIST") == "1":
        lines.append(com("JOB TOOL LIST"))
    used_line = f"{used} " + com("JOB SHEET USED LENGTH")
    if g.get("G_JOB_SHEET_USED_LENGTH") == "1":
        used_line = g.get("G_JOB_SHEET_LENGTH_COMMENT", "").strip() + " " + used_line
    lines.append(used_line)
    lines.append(com(general(used - sum(p["length"] for p in pieces)) + " JOB SHEET SCRAP LENGTH"))
    return lines


def check_program(name, program, listed, fx, job, findings):
    g = job["gcode"]
    o, c = MARKS.get(g.get("G_COMMENT_TYPE", ""), ("", ""))
    if program[1:len(listed)] != listed[1:]:
        findings.append(f"{name}: the program does not repeat the list after its first line")
    texts = set()
    for key in ("G_START_PROCESS_TEXT", "G_END_PROCESS_TEXT"):
        texts.update(line.strip() for line in g.get(key, "").strip().splitlines())
    commands = {g[k].strip() for k in ("G_BLADE_BEFORE_COMMAND", "G_BLADE_BEFORE_M54", "G_BLADE_AFTER_COMMAND",
                                       "G_BLADE_AFTER_PAUSE_CUT")}
    used_code = listed[-2][: listed[-2].rfind(" " + o)]
    commands |= {"G21", used_code}
    move = re.compile(r"^G00 " + re.escape(g["G_LONG_AXIS"].strip()) + r"-?\d+\.\d\d$")
    path_prefix = ("//" if o in ("(", "<") else o) if g.get("G_COMMENT_PATH") == "1" else ""
    paths, moves, pauses = [], [], 0
    for n, line in enumerate(program, 1):
        where = f"{name}.gcode:{n}"
        if line == "" or line in texts:
            continue
        body = line
        if line.startswith(path_prefix + "$PATH="):
            m = re.match(re.escape(path_prefix) + r"\$PATH=(\d+) ", line)
            if not m:
                findings.append(f"{where}: a path line without its number: {line!r}")
                continue
            paths.append(int(m.group(1)))
            body = line[m.end():]
        at = body.find(o) if o else -1
        code, comment = (body[:at], body[at:]) if at >= 0 else (body, "")
        code = code.rstrip(" ")
        if not comment:
            findings.append(f"{where}: neither a comment nor a setting's text: {line!r}")
            continue
        if not (comment.startswith(o) and comment.endswith(c)):
            findings.append(f"{where}: a comment not in the style {o}{c}: {line!r}")
        words = comment[len(o):len(comment) - len(c)]
        for mark in ("(", ")", "<", ">", ";"):
            if mark in words:
                findings.append(f"{where}: {mark!r} inside a comment: {line!r}")
        if code and code not in commands and not move.match(code):
            findings.append(f"{where}: {code!r} is no command of the settings")
        if move.match(code):
            moves.append(words)
        if words == "PAUSE BLADE CUT":
            pauses += 1
    pieces = len(fx["pieces"])
    if paths != list(range(1, pieces + 2)):
        findings.append(f"{name}: path numbers {paths}, not 1 to {pieces + 1}")
    want = ["MOVE TO INITIAL CUT POSITION"] + ["MOVE TO COMMON CUT POSITION"] * (pieces - 1) + ["MOVE TO FINAL CUT POSITION"]
    if moves != want:
        findings.append(f"{name}: cut moves {moves}")
    if job["pauseBlade"]:
        want_pauses = (pieces - 1) + (g.get("G_PAUSE_INITIAL_CUT") == "1") + (g.get("G_PAUSE_FINAL_CUT") == "1")
    else:
        want_pauses = 0
    if pauses != want_pauses:
        findings.append(f"{name}: {pauses} pause lines, not {want_pauses}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--fixture", required=True)
    ap.add_argument("--dir", required=True)
    args = ap.parse_args()
    fx = json.load(open(args.fixture, encoding="utf-8"))
    findings = []
    for job in fx["jobs"]:
        name = job["name"]
        listed = read_lines(os.path.join(args.dir, name + ".txt"), findings)
        want = expected_list(fx, job)
        for n, (got, exp) in enumerate(zip(listed, want), 1):
            if got != exp:
                findings.append(f"{name}.txt:{n}: {got!r}, expected {exp!r}")
        if len(listed) != len(want):
            findings.append(f"{name}.txt: {len(listed)} lines, expected {len(want)}")
        program = read_lines(os.path.join(args.dir, name + ".gcode"), findings)
        check_program(name, program, listed, fx, job, findings)
    for f in findings:
        print(f)
    print(f"{len(fx['jobs'])} saw jobs read back, {len(findings)} findings")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
