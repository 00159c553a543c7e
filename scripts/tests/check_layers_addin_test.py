#!/usr/bin/env python3
"""Tests of scripts/check-layers on the add-in: its tree passes; a copy of it with one include
planted from a lower floor into a higher one fails, naming the file, the line and the header.

Usage: check_layers_addin_test.py ADDIN_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "check-layers")
ADDIN = None


def run_check(addin_dir):
    """check-layers over the tree that holds the add-in's copy (only the add-in)."""
    root = os.path.dirname(addin_dir)
    p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def plant(path, header):
    """Appends an include of header to path; answers the line number of the include."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().count("\n")
    with open(path, "a", encoding="utf-8") as f:
        f.write(f'#include "{header}"\n')
    return lines + 1


class CheckLayersAddinTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="check_layers_addin_")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def copy_addin(self, name):
        """A copy of the add-in's sources (no test data) in the test's temporary folder."""
        copy = os.path.join(self.tmp, name, "addin")
        shutil.copytree(ADDIN, copy, ignore=shutil.ignore_patterns("data"))
        return copy

    def test_addin_tree_passes(self):
        code, out = run_check(self.copy_addin("plain"))
        self.assertEqual(code, 0, out)

    def test_upward_include_fails(self):
        # (file that includes, header of a higher floor, that floor)
        cases = [
            ("base/QMXTextUtil.cpp", "QMXMain.h", "project"),
            ("base/QMXMessageLog.h", "VNPClass.h", "vnpadt"),
            ("vnpadt/classes/VNPClass.cpp", "SourceInterface.h", "rhapsody"),
            ("rhapsody/SourceInterface.cpp", "QMXAbstractCC.h", "project"),
            ("rhapsody/tests/facade_test.cpp", "QMXMain.h", "project"),
            ("project/QMXMain.cpp", "QMXComponent.h", "component"),
            ("project/tests/xml_node_test.cpp", "QMXComponent.h", "component"),
        ]
        for source, header, higher in cases:
            with self.subTest(source=source, header=header):
                addin = self.copy_addin(source.replace("/", "_"))
                line = plant(os.path.join(addin, source), header)
                code, out = run_check(addin)
                self.assertEqual(code, 1, out)
                self.assertIn(f'addin/{source}:{line}: includes "{header}" of addin/{higher}', out)

    def test_downward_include_passes(self):
        addin = self.copy_addin("down")
        target = os.path.join(addin, "component", "QMXComponent.cpp")
        for header in ["QMXTextUtil.h", "VNPClass.h", "SourceInterface.h", "QMXMain.h"]:
            plant(target, header)
        code, out = run_check(addin)
        self.assertEqual(code, 0, out)

    def test_folder_without_floor_fails(self):
        addin = self.copy_addin("unranked")
        os.makedirs(os.path.join(addin, "widgets"))
        with open(os.path.join(addin, "widgets", "widget.cpp"), "w") as f:
            f.write("int widget;\n")
        code, out = run_check(addin)
        self.assertEqual(code, 1, out)
        self.assertIn("folder 'widgets' has no floor", out)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    ADDIN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
