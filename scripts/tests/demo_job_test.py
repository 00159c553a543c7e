#!/usr/bin/env python3
"""Tests of scripts/demo-job, the job of ./scripts/demo, on a build: the driver explores the door
sample through the real engine, ends with status 0 and solves every goal; a run whose prepared
program text is missing ends with the driver's status 3, names the program file and leaves the
sample's folder as it was.

Usage: demo_job_test.py BUILD_DIR
"""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
JOB = os.path.join(ROOT, "scripts", "demo-job")
SAMPLE = os.path.join(ROOT, "examples", "sample")
BUILD = None


def run_job(**env):
    p = subprocess.run(["sh", JOB, BUILD], capture_output=True, text=True, timeout=300,
                       env=dict(os.environ, **env))
    return p.returncode, p.stdout, p.stderr


def goal_count():
    with open(os.path.join(SAMPLE, "Goals.QMX")) as f:
        lines = f.read().splitlines()
    return len(lines[:lines.index("END")])


class DemoJob(unittest.TestCase):
    def test_the_job_solves_every_goal_of_the_sample(self):
        status, out, err = run_job()
        self.assertEqual(status, 0, out + err)
        n = goal_count()
        self.assertIn(f" {n} goals solved", out + err)
        # The folder of the results comes last.
        self.assertEqual(out.splitlines()[-1], "results: " + os.path.join(BUILD, "demo", "sample"))

    def test_a_missing_program_text_ends_with_status_3_naming_the_program_file(self):
        before = sorted(os.listdir(SAMPLE))
        status, out, err = run_job(QMX_DEMO_PROGRAM=os.path.join(BUILD, "no-such-program.ovs"))
        out += err
        self.assertEqual(status, 3, out)
        self.assertIn(os.path.join(BUILD, "demo", "sample", "src", "ovs.QMX"), out)
        self.assertEqual(sorted(os.listdir(SAMPLE)), before)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
