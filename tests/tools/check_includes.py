#!/usr/bin/env python3
"""Checks the include directions of the source tree.

Folders are floors: a source file includes ("...") only from a lower floor or from its own
folder. Folders of one floor do not include each other, except a library's export header.
The libraries and what is compiled into them include no Qt Widgets, Qt GUI or OpenGL
header; the kernel, the shared data and the engine core include no Qt header at all. A
header reached through quoted includes counts as included by the file that reaches it.

Usage: check_includes.py [--root DIR] [--qt-include DIR]
Prints one line per violation ("file:line: what") and exits 1 when there is any.
"""
import argparse
import glob
import os
import re
import sys

# Longest prefix wins: settings/dialogs sits above settings.
FLOORS = {
    "platform": 1,
    "model": 2,
    "geometry": 3,
    "import": 4,
    "engines/core": 4,
    "settings": 4,
    "parts": 4,
    "engines/vlt1": 5,
    "engines/vlt2": 5,
    "engines/vlt3": 5,
    "engines/vlt4": 5,
    # The stage nesting shared by engines 1 and 4: above the engine core, below the two
    # libraries that compile it (and reached from nowhere else, see SHARED_BY).
    "engines/vlt41": 4.5,
    "engines/vlt5": 5,
    "toolpaths": 5,
    "view": 5,
    "settings/dialogs": 5,
    "nesting": 6,
    "canvas": 6,
    "simulation": 6,
    "export": 6,
    "parttools": 6,
    "app": 7,
}

# Folders that only the named folders may include (code compiled into those libraries alone).
SHARED_BY = {"engines/vlt41": ("engines/vlt1", "engines/vlt4")}

# Headers another folder of the same floor may include: the libraries' export headers.
EXPORT_HEADERS = re.compile(r"^(import/VltpInterface\.h|engines/vlt([1-5])/Vlt\2Interface\.h)$")

# Folders whose code reaches no Qt at all, and folders that stay free of widgets and GL.
NO_QT = ("model", "geometry", "engines/core")
NO_GUI = ("import", "engines/vlt1", "engines/vlt2", "engines/vlt3", "engines/vlt4",
          "engines/vlt41", "engines/vlt5", "parts", "settings", "nesting", "toolpaths")
GUI_MODULES = ("QtWidgets", "QtGui", "QtOpenGL", "QtOpenGLWidgets")

SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")
QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
ANGLED = re.compile(r"^\s*#\s*include\s*<([^>]+)>")


def folder_of(rel):
    """The floor folder a path (relative to the root, with /) belongs to, or None."""
    best = None
    for prefix in FLOORS:
        if rel == prefix or rel.startswith(prefix + "/"):
            if best is None or len(prefix) > len(best):
                best = prefix
    return best


class QtHeaders:
    """Tells whether an angle-bracket include is a Qt header, and whether a GUI one."""

    def __init__(self, qt_include):
        self.gui_names = set()
        roots = [qt_include] if qt_include else (glob.glob("/usr/include/*/qt6") + ["/usr/include/qt6"])
        for root in roots:
            for module in GUI_MODULES:
                path = os.path.join(root, module)
                if os.path.isdir(path):
                    self.gui_names.update(os.listdir(path))

    @staticmethod
    def is_qt(name):
        return bool(re.match(r"^(Q[A-Z]|Qt[A-Za-z]*/|q[a-z]+\.h$)", name))

    def is_gui(self, name):
        if name.startswith("GL/") or name.startswith("GLES") or name.startswith("EGL/"):
            return True
        module = name.split("/", 1)[0] if "/" in name else None
        if module in GUI_MODULES:
            return True
        if module and module.startswith("Qt"):
            return False
        if name in self.gui_names:
            return True
        # Without the Qt headers at hand, fall back to the common widget and GL classes.
        return bool(re.match(r"^Q(Widget|Dialog|MessageBox|Application|MainWindow|OpenGL|Painter|Image|"
                             r"Pixmap|Font|Color|Gui|Window|Screen|Icon|Label|PushButton)", name))


class Checker:
    def __init__(self, root, qt):
        self.root = os.path.abspath(root)
        self.qt = qt
        self.problems = []
        self.parsed = {}

    def includes(self, rel):
        """[(line number, kind, name)] of a file, read once."""
        if rel not in self.parsed:
            found = []
            try:
                with open(os.path.join(self.root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = QUOTED.match(line)
                        if m:
                            found.append((number, '"', m.group(1)))
                            continue
                        m = ANGLED.match(line)
                        if m:
                            found.append((number, "<", m.group(1)))
            except OSError:
                pass
            self.parsed[rel] = found
        return self.parsed[rel]

    def resolve(self, rel, name):
        """The included file relative to the root, or None when it is not in the tree."""
        for base in (self.root, os.path.join(self.root, os.path.dirname(rel))):
            path = os.path.normpath(os.path.join(base, name))
            if os.path.isfile(path) and path.startswith(self.root + os.sep):
                return os.path.relpath(path, self.root).replace(os.sep, "/")
        return None

    def check_direction(self, rel, folder, number, target):
        to = folder_of(target)
        if to is None or to == folder:
            return
        here, there = FLOORS[folder], FLOORS[to]
        if to in SHARED_BY and folder not in SHARED_BY[to]:
            self.problems.append(f'{rel}:{number}: includes "{target}" ({to}/): only '
                                 f"{', '.join(SHARED_BY[to])} build on {to}/")
            return
        if there < here or (there == here and EXPORT_HEADERS.match(target)):
            return
        if there == here:
            why = "folders of one floor do not include each other"
        else:
            why = "an include may not run upward"
        self.problems.append(f'{rel}:{number}: includes "{target}" (floor {there}, {to}/) from floor '
                             f"{here} ({folder}/): {why}")

    def check_headers(self, rel, folder):
        """Qt and GL rules for the file and every header it reaches through quoted includes."""
        no_qt = folder in NO_QT
        if not no_qt and folder not in NO_GUI:
            return
        seen = set()
        stack = [(rel, None)]
        while stack:
            current, via = stack.pop()
            if current in seen:
                continue
            seen.add(current)
            for number, kind, name in self.includes(current):
                if kind == '"':
                    target = self.resolve(current, name)
                    if target and target.endswith((".h", ".hpp")):
                        stack.append((target, via or f"{current}:{number}"))
                    continue
                banned = (no_qt and self.qt.is_qt(name)) or self.qt.is_gui(name) or \
                         (no_qt and name.startswith("GL/"))
                if banned:
                    what = "no Qt header" if no_qt else "no Qt Widgets, Qt GUI or OpenGL header"
                    where = f"{rel}:{number}" if via is None else f"{via}"
                    reached = "" if via is None else f" (reaches <{name}> through {current}:{number})"
                    label = f"<{name}>" if via is None else "a header"
                    self.problems.append(f"{where}: includes {label}{reached}; {folder}/ may include {what}")

    def run(self):
        for dirpath, dirnames, filenames in os.walk(self.root):
            reldir = os.path.relpath(dirpath, self.root).replace(os.sep, "/")
            if reldir == ".":
                dirnames[:] = [d for d in dirnames if not d.startswith(".")]
                continue
            for name in sorted(filenames):
                if not name.endswith(SOURCE_EXT):
                    continue
                rel = f"{reldir}/{name}"
                folder = folder_of(rel)
                if folder is None:
                    top = rel.split("/", 1)[0]
                    if top not in ("tests", "bench", "scripts", "db", "cmake", "build") and \
                            not top.startswith("build") and "/" in rel:
                        if any(p.split("/")[0] == top for p in FLOORS):
                            self.problems.append(f"{rel}:1: its folder is on no floor; add it to the floors")
                    continue
                for number, kind, inc in self.includes(rel):
                    if kind != '"':
                        continue
                    target = self.resolve(rel, inc)
                    if target:
                        self.check_direction(rel, folder, number, target)
                self.check_headers(rel, folder)
        return self.problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--qt-include", default=None)
    args = parser.parse_args(argv)
    problems = Checker(args.root, QtHeaders(args.qt_include)).run()
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) against the floors")
        return 1
    print("include directions: no violation")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
