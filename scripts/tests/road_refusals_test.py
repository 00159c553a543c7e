#!/usr/bin/env python3
"""Script calls that the add-in must refuse, replayed through qmxhost on the staged road sample
(no generation runs): exports onto the project's own files or to paths that cannot be written, a
project name with path parts, configuration names that name no configuration. Each refusal
answers the failure, changes no file, asks no question in silent mode and names what is at fault
on stderr (and in qmx.log). The inputs in reproducers/ are the reports of these faults.

Usage: road_refusals_test.py BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
REPRODUCERS = os.path.join(HERE, "reproducers")
BUILD = None


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


class RoadRefusals(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="qmx_road_refusals_")
        self.target = os.path.join(self.scratch, "road")
        subprocess.run([os.path.join(ROOT, "scripts", "road-stage"), BUILD, self.target], check=True,
                       capture_output=True, stdin=subprocess.DEVNULL)
        self.registry = os.path.join(self.target, "registry.txt")
        shutil.copy(os.path.join(BUILD, "qmxroot", "registry.txt"), self.registry)
        self.qmxhost = os.path.join(BUILD, "standins", "host", "qmxhost")
        subprocess.run([self.qmxhost, "--registry", self.registry, "--register",
                        os.path.join(BUILD, "addin", "librhapqmx.so")], check=True, capture_output=True)
        self.project = os.path.join(self.target, "DoorRoad_QMX", "DoorRoad.xml")

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def host(self, *commands):
        p = subprocess.run([self.qmxhost, "--registry", self.registry, "--preload",
                            os.path.join(BUILD, "qmxroot", "probatron", "libProbatron.so"),
                            os.path.join(self.target, "door.hostmodel.xml")] + list(commands),
                           capture_output=True, text=True, timeout=300, stdin=subprocess.DEVNULL)
        return p.returncode, p.stdout, p.stderr

    def commands_file(self, name):
        path = os.path.join(self.scratch, name)
        with open(path, "w") as f:
            f.write(read(os.path.join(REPRODUCERS, name)).replace("STAGE", self.target))
        return path

    def test_exports_onto_the_projects_files_or_unwritable_paths_are_refused(self):
        before = read(self.project)
        status, out, err = self.host("--run", self.commands_file("qmxhost-script-export-onto-project-file.cmds.txt"))
        self.assertEqual(status, 0, out + err)
        self.assertIn("QMX.API.ReturnValue: 0\n", out)
        self.assertEqual(read(self.project), before)
        self.assertIn(self.project, err)

        status, out, err = self.host("--run", self.commands_file("qmxhost-script-export-failure-answers-1.cmds.txt"))
        self.assertEqual(status, 0, out + err)
        self.assertEqual(out.count("QMX.API.ReturnValue: 0\n"), 2, out)
        self.assertNotIn("Retry", out + err)
        self.assertIn(os.path.join(self.target, "generated"), err)
        self.assertIn("'/proc/no/such/export.xml' cannot be written", err)
        self.assertEqual(read(self.project), before)
        log = read(os.path.join(self.target, "qmx.log"))
        self.assertIn("/proc/no/such/export.xml", log)

    def test_exports_onto_the_open_model_or_the_registry_are_refused(self):
        model = os.path.join(self.target, "door.hostmodel.xml")
        for target, says in ((model, "is the model file"), (self.registry, "is the registry")):
            before = read(target)
            commands = self.commands_file("qmxhost-script-export-onto-project-file.cmds.txt")
            with open(commands) as f:
                text = f.read().replace(self.project, target)
            with open(commands, "w") as f:
                f.write(text)
            status, out, err = self.host("--run", commands)
            self.assertEqual(status, 0, out + err)
            self.assertIn("QMX.API.ReturnValue: 0\n", out)
            self.assertIn("'%s' %s" % (target, says), err)
            self.assertEqual(read(target), before)
        status, out, err = self.host("invoke")
        self.assertEqual(status, 0, out + err)

    def test_a_prepared_program_without_its_record_is_refused_naming_the_record(self):
        # The component's file element that brings the program's record beside it, left out.
        model = os.path.join(self.target, "door.hostmodel.xml")
        text = read(model)
        element = '<File kind="specification" name="Fullmodel.cpp.ovs.inputs;MainExe"/>'
        self.assertIn(element, text)
        with open(model, "w") as f:
            f.write(text.replace(element, ""))
        status, out, err = self.host('helper "Set QMX SilentMode"', "ui answer yes",
                                     "call QMXAPIApplyQMXOnRhapConfByNameNoninteractive Exe::Road")
        self.assertEqual(status, 0, out + err)
        self.assertIn("QMXAPIApplyQMXOnRhapConfByNameNoninteractive: 0\n", out)
        self.assertIn("has no readable record of the inputs it was made from (", err)
        self.assertIn("Fullmodel.cpp.ovs.inputs)", err)
        self.assertNotIn("Unknown Error", out + err)

    def test_configuration_names_that_name_no_configuration_change_nothing(self):
        before = read(self.project)
        for name, named in (("Road", "Exe::Road"), ("Exe::Nope", "Exe::Nope"), ("exe::road", "exe::road")):
            with self.subTest(name=name):
                status, out, err = self.host('helper "Set QMX SilentMode"',
                                             "call QMXAPIApplyQMXOnRhapConfByNameNoninteractive " + name, "saving")
                self.assertEqual(status, 0, out + err)
                self.assertIn("QMXAPIApplyQMXOnRhapConfByNameNoninteractive: 0\n", out)
                self.assertIn(named, err)
                self.assertEqual(read(self.project), before)
                self.assertIn(named, read(os.path.join(self.target, "qmx.log")))

    def test_a_project_name_with_path_parts_is_refused_and_nothing_outside_is_deleted(self):
        escape = os.path.join(self.scratch, "escape2", "DoorRoad_QMX.tmp")
        os.makedirs(escape)
        precious = os.path.join(escape, "precious.txt")
        with open(precious, "w") as f:
            f.write("the user's\n")
        shutil.copy(os.path.join(REPRODUCERS, "qmxhost-project-name-dotdot.hostmodel.xml"),
                    os.path.join(self.target, "door.hostmodel.xml"))
        status, out, err = self.host('helper "Set QMX SilentMode"', "invoke", "saving")
        self.assertEqual(read(precious), "the user's\n")
        self.assertEqual(os.listdir(escape), ["precious.txt"])
        self.assertFalse(os.path.exists(os.path.join(self.scratch, "escape2", "DoorRoad_QMX")))
        self.assertIn("../escape2/DoorRoad", err)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
