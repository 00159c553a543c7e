#!/usr/bin/env python3
"""Tests of the scripts' arguments: every script of scripts/ answers --help with its usage on
standard output and status 0, and refuses an unknown argument with a message naming it, its usage
on standard error and status 2, before it installs, configures or builds anything.

The fuzz smoke run of the tests installs nothing: without clang's libFuzzer runtime it is skipped.

Usage: scripts_help_test.py
"""
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.normpath(os.path.join(HERE, ".."))
NAMES = ["build", "check-layers", "demo", "demo-job", "fuzz", "install-deps", "road-job", "road-stage", "test"]


def run(name, *args, env=None):
    path = os.path.join(SCRIPTS, name)
    with open(path) as f:
        shell = "python3" if "python" in f.readline() else "sh"
    p = subprocess.run([shell, path, *args], capture_output=True,
                       text=True, timeout=60, stdin=subprocess.DEVNULL, env=env)
    return p.returncode, p.stdout, p.stderr


class ScriptArguments(unittest.TestCase):
    def test_help(self):
        for name in NAMES:
            for flag in ("--help", "-h"):
                with self.subTest(script=name, flag=flag):
                    status, out, err = run(name, flag)
                    self.assertEqual(status, 0, err)
                    self.assertTrue(out.startswith("usage: scripts/" + name), out)

    def test_unknown_argument_refused(self):
        cases = [(name, "--no-such-option") for name in NAMES]
        cases += [("build", "nopreset"), ("demo", "extra"), ("test", "extra"),
                  ("install-deps", "extra"), ("demo-job", "build/default", "extra"),
                  ("road-job", "build/default", "extra"),
                  ("road-stage", "build/default"), ("road-stage", "build/default", "t", "extra"),
                  ("check-layers", ".", "extra"),
                  ("fuzz", "expr", "soon")]
        for name, *args in cases:
            with self.subTest(script=name, args=args):
                status, out, err = run(name, *args)
                self.assertEqual(status, 2, out + err)
                self.assertIn("scripts/" + name + ":", err)
                self.assertIn("usage: scripts/" + name, err)
                self.assertNotIn("CMake", out + err)

    def test_fuzz_names_its_targets(self):
        status, _, err = run("fuzz", "no_such_target")
        self.assertEqual(status, 2)
        self.assertIn("no target no_such_target", err)
        self.assertIn("expr", err)

    def test_fuzz_smoke_without_the_libfuzzer_runtime_is_skipped(self):
        # A clang++ that links nothing stands for a clang without its runtime; sudo and apt-get
        # stand-ins record any call.
        bin_dir = tempfile.mkdtemp(prefix="qmx_fuzz_skip_")
        self.addCleanup(shutil.rmtree, bin_dir, True)
        calls = os.path.join(bin_dir, "calls")
        for tool, body in (("clang++", "exit 1"), ("sudo", f"echo sudo >>'{calls}'"),
                           ("apt-get", f"echo apt-get >>'{calls}'")):
            with open(os.path.join(bin_dir, tool), "w") as f:
                f.write("#!/bin/sh\n" + body + "\n")
            os.chmod(os.path.join(bin_dir, tool), 0o755)
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        status, out, err = run("fuzz", "--smoke", "expr", env=env)
        self.assertEqual(status, 77, out + err)
        self.assertIn("libFuzzer runtime is missing", out)
        self.assertFalse(os.path.exists(calls))


if __name__ == "__main__":
    unittest.main()
