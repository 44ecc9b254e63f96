#!/usr/bin/env python3
"""The include check fails on includes against the floors, naming file and line, and
passes the allowed directions."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")


def run_on(tree):
    """Writes {path: text} into a fresh folder and runs the checker on it."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, "--root", root], capture_output=True, text=True)
        return done.returncode, done.stdout


BASE = {
    "platform/Debug.h": "#pragma once\n",
    "model/Session.h": '#pragma once\n#include "platform/Debug.h"\n',
    "geometry/Area.h": '#pragma once\n#include "model/Session.h"\n',
    "import/VltpInterface.h": '#pragma once\n#include "model/Session.h"\n',
    "import/Reader.cpp": '#include "import/VltpInterface.h"\n#include "geometry/Area.h"\n',
    "app/Window.h": "#pragma once\n#include <QMainWindow>\n",
    "app/Window.cpp": '#include "app/Window.h"\n#include "import/VltpInterface.h"\n',
    "tests/geometry/test_area.cpp": '#include "app/Window.h"\n',
}


class IncludeDirections(unittest.TestCase):
    def test_allowed_tree_passes(self):
        code, out = run_on(BASE)
        self.assertEqual(code, 0, out)

    def test_cases(self):
        cases = [
            # name, extra files, expected file:line in the output
            ("upward from the kernel", {"geometry/Kerf.cpp": '// kerf\n\n#include "app/Window.h"\n'},
             "geometry/Kerf.cpp:3"),
            ("model reaching the kernel", {"model/Tables.h": '#pragma once\n#include "geometry/Area.h"\n'},
             "model/Tables.h:2"),
            ("same floor, not an export header",
             {"parts/Load.cpp": '#include "import/Reader.h"\n', "import/Reader.h": "#pragma once\n"},
             "parts/Load.cpp:1"),
            ("engine library including another's internals",
             {"engines/vlt1/Run.cpp": '#include "engines/vlt4/Stage.h"\n',
              "engines/vlt4/Stage.h": "#pragma once\n"},
             "engines/vlt1/Run.cpp:1"),
            ("shared stage nesting reached from another engine",
             {"engines/vlt2/Run.cpp": '#include "engines/vlt41/Stage.h"\n',
              "engines/vlt41/Stage.h": "#pragma once\n"},
             "engines/vlt2/Run.cpp:1"),
            ("shared stage nesting reaching an engine library",
             {"engines/vlt41/Stage.cpp": '#include "engines/vlt4/Run.h"\n',
              "engines/vlt4/Run.h": "#pragma once\n"},
             "engines/vlt41/Stage.cpp:1"),
            ("settings store including its dialogs",
             {"settings/Store.cpp": '#include "settings/dialogs/Dialog.h"\n',
              "settings/dialogs/Dialog.h": "#pragma once\n"},
             "settings/Store.cpp:1"),
            ("engine library including a widget", {"engines/vlt2/Run.cpp": "#include <QWidget>\n"},
             "engines/vlt2/Run.cpp:1"),
            ("kernel including any Qt header", {"geometry/Text.cpp": "\n#include <QString>\n"},
             "geometry/Text.cpp:2"),
            ("import reaching OpenGL through a platform header",
             {"platform/Gl.h": "#pragma once\n#include <GL/gl.h>\n",
              "import/Draw.cpp": '#include "platform/Gl.h"\n'},
             "import/Draw.cpp:1"),
            ("folder on no floor", {"engines/extra/Thing.cpp": "\n"}, "engines/extra/Thing.cpp:1"),
        ]
        for name, extra, where in cases:
            with self.subTest(name):
                code, out = run_on({**BASE, **extra})
                self.assertEqual(code, 1, out)
                self.assertIn(where + ":", out)

    def test_allowed_directions(self):
        cases = [
            ("export header of the same floor", {"parts/Load.cpp": '#include "import/VltpInterface.h"\n'}),
            ("engines 1 and 4 on their shared stage nesting",
             {"engines/vlt41/Stage.h": '#pragma once\n#include "model/Session.h"\n',
              "engines/vlt1/Run.cpp": '#include "engines/vlt41/Stage.h"\n',
              "engines/vlt4/Run.cpp": '#include "engines/vlt41/Stage.h"\n'}),
            ("engine export header from run control",
             {"engines/vlt4/Vlt4Interface.h": "#pragma once\n",
              "nesting/Run.cpp": '#include "engines/vlt4/Vlt4Interface.h"\n'}),
            ("dialogs including the store", {"settings/Store.h": "#pragma once\n",
                                             "settings/dialogs/Dialog.cpp": '#include "settings/Store.h"\n'}),
            ("own folder without a path", {"geometry/Kerf.cpp": '#include "Area.h"\n'}),
            ("store using Qt Core", {"settings/Store.cpp": "#include <QSqlQuery>\n#include <QString>\n"}),
        ]
        for name, extra in cases:
            with self.subTest(name):
                code, out = run_on({**BASE, **extra})
                self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
