#!/usr/bin/env python3
"""Tests of scripts/check-layers: the source tree passes; a copy of it with one include planted
against a rule fails, naming the file, the line and the header. One test per rule, so that a rule
that stops working fails its own test.

Usage: check_layers_test.py ROOT [TEST_NAME ...]   (TEST_NAME as unittest takes it)
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "check-layers")
ROOT = None
SOURCE_FOLDERS = ["engine", "driver", "addin", "platform", "standins", "bench", "fuzz", "examples"]


def run_check(root, *extra):
    p = subprocess.run([sys.executable, CHECK, root, *extra], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def first_file(root, folder, suffix, tests=False):
    """The first file of the folder (not of its sub-folders) with the suffix, as a path below root."""
    path = os.path.join(root, folder, "tests") if tests else os.path.join(root, folder)
    for name in sorted(os.listdir(path)):
        if name.endswith(suffix) and os.path.isfile(os.path.join(path, name)):
            return os.path.join(path, name)
    raise AssertionError(f"no {suffix} file in {path}")


def header_of(root, folder):
    return os.path.basename(first_file(root, folder, ".h"))


def plant(path, header):
    """Appends an include of header to path; answers the line number of the include."""
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().count("\n")
    with open(path, "a", encoding="utf-8") as f:
        f.write(f'#include "{header}"\n')
    return lines + 1


def compile_object(build, folder, name, source):
    """Compiles source into build/folder/name.o and returns the object's path."""
    out = os.path.join(build, folder)
    os.makedirs(out, exist_ok=True)
    src = os.path.join(out, name + ".cpp")
    with open(src, "w") as f:
        f.write(source)
    obj = os.path.join(out, name + ".o")
    subprocess.run(["c++", "-c", src, "-o", obj], check=True)
    return obj


def archive(build, folder, name, *objects):
    """Archives the objects as build/folder/libname.a."""
    subprocess.run(["ar", "rcs", os.path.join(build, folder, "lib" + name + ".a"), *objects], check=True)


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="check_layers_")
        self.root = os.path.join(self.tmp, "root")
        self.fresh_copy()

    def fresh_copy(self):
        """A copy of the tree's sources (no build, no test data) in the test's temporary folder."""
        shutil.rmtree(self.root, ignore_errors=True)
        ignore = shutil.ignore_patterns("build*", ".git", "data", "corpus", "reproducers", "*.txt",
                                        "*.QMX", "*.ovs", "*.xml", "*.md", "install")
        for folder in SOURCE_FOLDERS:
            shutil.copytree(os.path.join(ROOT, folder), os.path.join(self.root, folder), ignore=ignore)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def rel(self, path):
        return os.path.relpath(path, self.root).replace(os.sep, "/")

    def assert_fault(self, target, header, owner, rule_text):
        line = plant(target, header)
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn(f'{self.rel(target)}:{line}: includes "{header}" of {owner}', out)
        self.assertIn(rule_text, out)

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def test_tree_passes(self):
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)

    def test_upward_include_fails(self):
        # (folder that includes, folder whose header it includes), at each level of the floors.
        for lower, higher in [("engine/support/util", "engine/program"),
                              ("engine/program", "engine/api/exports"),
                              ("engine/envgen", "engine/interp/core"),
                              ("engine/interp/handlers", "engine/interp/store"),
                              ("engine/interp/core", "engine/interp/handlers"),
                              ("engine/support/expr", "engine/support/linsolve"),
                              ("engine/api/goals", "engine/api/exports"),
                              ("platform/win", "platform/ui")]:
            with self.subTest(lower=lower, higher=higher):
                self.fresh_copy()
                target = first_file(self.root, lower, ".cpp")
                self.assert_fault(target, header_of(self.root, higher), higher, "a higher floor")

    def test_downward_include_passes(self):
        target = first_file(self.root, "engine/api/exports", ".cpp")
        plant(target, header_of(self.root, "engine/support/util"))
        plant(target, header_of(self.root, "engine/interp/store"))
        plant(target, header_of(self.root, "engine/api/search"))
        plant(first_file(self.root, "driver", ".cpp"), header_of(self.root, "platform/win"))
        # The driver is a caller of libSarnol.so: it includes its public header.
        plant(first_file(self.root, "driver", ".cpp"), header_of(self.root, "engine/include"))
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)

    def test_folders_of_one_floor_do_not_include_each_other(self):
        for a, b in [("engine/mc", "engine/envgen"), ("engine/interp/observe", "engine/interp/envload"),
                     ("engine/api/results", "engine/api/environment")]:
            with self.subTest(a=a, b=b):
                self.fresh_copy()
                target = first_file(self.root, a, ".cpp")
                self.assert_fault(target, header_of(self.root, b), b, "share a floor")

    def test_deliverables_include_nothing_of_each_other(self):
        for includer, owner in [("engine/support/util", "addin/project"),
                                ("engine/support/util", "driver"),
                                ("driver", "engine/api/exports"),
                                ("addin/base", "driver"),
                                ("driver", "addin/base")]:
            with self.subTest(includer=includer, owner=owner):
                self.fresh_copy()
                target = first_file(self.root, includer, ".cpp")
                self.assert_fault(target, header_of(self.root, owner), owner,
                                  "engine, driver and addin include nothing of each other")

    def test_stand_ins_are_included_only_by_their_hosts(self):
        self.write("standins/probatron/vnpapi_stub.h", "#pragma once\n")
        self.write("standins/tools/trelwick/trelwick_options.h", "#pragma once\n")
        for includer, header, owner in [("engine/support/util", "host_model.h", "standins/host"),
                                        ("addin/rhapsody", "host_model.h", "standins/host"),
                                        ("driver", "trelwick_options.h", "standins/tools/trelwick"),
                                        ("addin/base", "vnpapi_stub.h", "standins/probatron")]:
            with self.subTest(includer=includer, header=header):
                target = first_file(self.root, includer, ".cpp")
                with open(target, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                self.assert_fault(target, header, owner, "includes the stand-in")
                with open(target, "w", encoding="utf-8") as f:
                    f.write(text)
        # Their own tests and their hosts may.
        plant(first_file(self.root, "standins/host", ".cpp", tests=True), "host_model.h")
        plant(first_file(self.root, "addin/rhapsody", ".cpp", tests=True), "host_model.h")
        plant(first_file(self.root, "bench", ".cpp"), "host_model.h")
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)

    def test_tests_may_drive_their_whole_folder_but_not_above_it(self):
        # The tests of a module of engine/api may use the exports (end-to-end tests) ...
        plant(first_file(self.root, "engine/api/goals", ".cpp", tests=True),
              header_of(self.root, "engine/api/exports"))
        self.assertEqual(run_check(self.root)[0], 0)
        # ... but never a folder above engine/api.
        target = first_file(self.root, "engine/interp/handlers", ".cpp", tests=True)
        self.assert_fault(target, header_of(self.root, "engine/api/search"), "engine/api/search",
                          "a higher floor")

    def test_folder_without_floor_fails(self):
        for rel in ["engine/widgets/widget.cpp", "engine/interp/widgets/widget.cpp", "tools/widget.cpp"]:
            with self.subTest(rel=rel):
                self.fresh_copy()
                self.write(rel, "int widget;\n")
                code, out = run_check(self.root)
                self.assertEqual(code, 1, out)
                self.assertIn("folder 'widgets' has no floor" if "widgets" in rel
                              else "folder 'tools' has no floor", out)

    def test_angle_bracket_include_of_a_tree_header_fails(self):
        target = first_file(self.root, "addin/base", ".cpp")
        with open(target, encoding="utf-8", errors="replace") as f:
            line = f.read().count("\n") + 1
        with open(target, "a", encoding="utf-8") as f:
            f.write("#include <QMXMain.h>\n#include QMX_HEADER\n")
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn(f"{self.rel(target)}:{line}: includes <QMXMain.h>, a header of the tree, with "
                      "angle brackets", out)
        self.assertIn(f"{self.rel(target)}:{line + 1}: includes through a macro", out)
        # A system header keeps its angle brackets.
        self.fresh_copy()
        plant(target, "QMXApp.h")
        with open(target, "a", encoding="utf-8") as f:
            f.write("#include <string>\n")
        self.assertEqual(run_check(self.root)[0], 0)

    def test_module_cycle_fails(self):
        self.write("addin/base/planted.cmake",
                   "qmx_module(planted_a SOURCES a.cpp DEPS planted_b qmx_base_util)\n"
                   "# a comment names qmx_module(planted_c DEPS planted_a)\n"
                   "qmx_module(planted_b\n  SOURCES b.cpp\n  DEPS planted_a)\n")
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn("addin/base/planted.cmake: the modules planted_a, planted_b depend on each other "
                      "(a module cycle)", out)
        self.assertNotIn("planted_c", out)

    def test_library_needing_a_symbol_defined_above_it_fails(self):
        # A build folder of three libraries: one of addin/base that needs a function of addin/ui,
        # which needs one of addin/base back (a link cycle), and one of addin/vnpadt that needs
        # one of addin/base (downward: allowed).
        build = os.path.join(self.tmp, "build")

        def library(folder, name, source):
            archive(build, folder, name, compile_object(build, folder, name, source))

        library("addin/base", "planted_low", "void planted_up();\nvoid planted_low() { planted_up(); }\n")
        library("addin/ui", "planted_high", "void planted_low();\nvoid planted_up() { planted_low(); }\n")
        library("addin/vnpadt", "planted_mid", "void planted_low();\nvoid planted_mid() { planted_low(); }\n")
        code, out = run_check(self.root, "--libs", build)
        self.assertEqual(code, 1, out)
        self.assertIn("addin/base: libplanted_low.a needs planted_up(), defined only above it in "
                      "planted_high (addin/ui)", out)
        self.assertIn("the libraries libplanted_high.a, libplanted_low.a need symbols of each other "
                      "(a link cycle)", out)
        self.assertNotIn("libplanted_mid.a needs", out)
        self.assertNotIn("libplanted_high.a needs", out)

    def test_subsystem_archive_hides_no_upward_link(self):
        # A subsystem's archive (engine/api's sarnol_api) holds the objects of every module below
        # its folder: its copy of a definition of engine/api/exports does not make that definition
        # reachable from engine/api/goals.
        build = os.path.join(self.tmp, "build")
        low = compile_object(build, "engine/api/goals", "planted_goals", "void planted_export();\n"
                             "void planted_goal() { planted_export(); }\n")
        high = compile_object(build, "engine/api/exports", "planted_exports", "void planted_export() {}\n")
        archive(build, "engine/api/goals", "planted_goals", low)
        archive(build, "engine/api/exports", "planted_exports", high)
        archive(build, "engine/api", "sarnol_api", low, high)
        code, out = run_check(self.root, "--libs", build)
        self.assertEqual(code, 1, out)
        self.assertIn("engine/api/goals: libplanted_goals.a needs planted_export(), defined only above it in "
                      "planted_exports (engine/api/exports)", out)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    ROOT = os.path.abspath(sys.argv.pop(1))
    unittest.main()
