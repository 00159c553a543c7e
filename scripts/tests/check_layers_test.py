#!/usr/bin/env python3
"""Tests of scripts/check-layers: the engine's tree passes; a copy of it with one include planted
from a lower layer into a higher one fails, naming the file, the line and the header.

Usage: check_layers_test.py ENGINE_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "check-layers")
ENGINE = None


def run_check(engine_dir):
    p = subprocess.run([sys.executable, CHECK, engine_dir], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def find_file(root, layer, suffix):
    """The first source of the given layer with the given suffix, as a path below root."""
    for dirpath, dirs, files in os.walk(os.path.join(root, layer)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(suffix):
                return os.path.join(dirpath, name)
    raise AssertionError(f"no {suffix} file in {layer}")


def header_of(root, layer):
    return os.path.basename(find_file(root, layer, ".h"))


def plant(path, header):
    """Appends an include of header to path; answers the line number of the include."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().count("\n")
    with open(path, "a", encoding="utf-8") as f:
        f.write(f'#include "{header}"\n')
    return lines + 1


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="check_layers_")
        self.engine = self.copy_engine("engine")

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def copy_engine(self, name):
        """A copy of the engine's sources (no test data) in the test's temporary folder."""
        copy = os.path.join(self.tmp, name)
        shutil.copytree(ENGINE, copy, ignore=shutil.ignore_patterns("*.txt", "*.QMX", "*.ovs", "install"))
        return copy

    def test_engine_tree_passes(self):
        code, out = run_check(self.engine)
        self.assertEqual(code, 0, out)

    def test_upward_include_fails(self):
        # (layer that includes, layer whose header it includes)
        for lower, higher in [("support", "interp"), ("support", "program"), ("program", "api"),
                              ("interp", "api"), ("envgen", "interp")]:
            with self.subTest(lower=lower, higher=higher):
                engine = self.copy_engine(f"{lower}_{higher}/engine")
                target = find_file(engine, lower, ".cpp")
                header = header_of(engine, higher)
                line = plant(target, header)
                code, out = run_check(engine)
                self.assertEqual(code, 1, out)
                rel = os.path.relpath(target, os.path.dirname(engine))
                self.assertIn(f'{rel}:{line}: includes "{header}" of {higher}', out)

    def test_downward_include_passes(self):
        target = find_file(self.engine, "api", ".cpp")
        plant(target, header_of(self.engine, "support"))
        plant(target, header_of(self.engine, "interp"))
        code, out = run_check(self.engine)
        self.assertEqual(code, 0, out)

    def test_folders_of_one_rank_do_not_include_each_other(self):
        # A model-checking folder sits beside envgen: it may use the program model, not envgen
        # nor the interpreter.
        mc = os.path.join(self.engine, "mc")
        os.makedirs(mc, exist_ok=True)
        with open(os.path.join(mc, "mc_search.cpp"), "w") as f:
            f.write(f'#include "{header_of(self.engine, "program")}"\n')
        self.assertEqual(run_check(self.engine)[0], 0)
        for higher in ["envgen", "interp"]:
            with self.subTest(higher=higher):
                header = header_of(self.engine, higher)
                plant(os.path.join(mc, "mc_search.cpp"), header)
                code, out = run_check(self.engine)
                self.assertEqual(code, 1, out)
                self.assertIn(f'includes "{header}" of {higher}', out)

    def test_folder_without_layer_fails(self):
        os.makedirs(os.path.join(self.engine, "widgets"))
        with open(os.path.join(self.engine, "widgets", "widget.cpp"), "w") as f:
            f.write("int widget;\n")
        code, out = run_check(self.engine)
        self.assertEqual(code, 1, out)
        self.assertIn("folder 'widgets' has no layer", out)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    ENGINE = os.path.abspath(sys.argv.pop(1))
    unittest.main()
