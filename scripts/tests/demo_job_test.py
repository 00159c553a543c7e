#!/usr/bin/env python3
"""Tests of scripts/demo-job, the job of ./scripts/demo, on a build: the driver explores the door
sample through the real engine, ends with status 0, solves every goal and writes the traces: the
alarm goal's trace has the environment's events and time-outs, the motor's calls and three
unlock calls with wrong concrete codes, and the unlock goal's trace the code 4711; a second run
writes the same files, and so does a run that checks goals per program location; a run whose
prepared program text is missing ends with the driver's status 3, names the program file and
leaves the sample's folder as it was.

Usage: demo_job_test.py BUILD_DIR
"""
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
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


def trace_of(work, goal):
    """The lines of the trace file that TestVectors.QMX names for the goal."""
    with open(os.path.join(work, "TestVectors.QMX")) as f:
        lines = f.read().splitlines()
    i = lines.index(goal)
    with open(lines[i + 2]) as f:
        return f.read().splitlines()


def unlock_codes(trace):
    return [int(m.group(1)) for line in trace if line.startswith("MC|")
            for m in [re.search(r"::unlock#.*\(OOINT\$(-?\d+)\)$", line)] if m]


class DemoJob(unittest.TestCase):
    def test_the_job_solves_every_goal_of_the_sample(self):
        status, out, err = run_job()
        self.assertEqual(status, 0, out + err)
        n = goal_count()
        self.assertIn(f" {n} goals solved", out + err)
        # The summary line: states stored and reached, transitions, goals of the total, no error.
        # States that differ only in the events made and deleted on their way are one state.
        self.assertRegex(out, r"(?m)^Lumdrix: sse done \(ended\): 48 states stored, 129 reached, "
                         rf"128 transitions, depth 10, {n} of {n} goals solved, no errors found, "
                         r"peak memory \d+ MB, \d+\.\d s$")
        self.assertIn(f"goals solved ({n} of {n}):", out)
        # The folder of the results comes last.
        work = os.path.join(BUILD, "demo", "sample")
        self.assertEqual(out.splitlines()[-1], "results: " + work)

        alarm = trace_of(work, "DoorCtrl[1]->rootState_active = 6")
        self.assertIn("ES|OMThreadEnv[1]|DoorCtrl[1]|evLock::evLock()", alarm)
        tp = [i for i, line in enumerate(alarm) if line.startswith("TP|")]
        self.assertTrue(tp)
        for i in tp:
            self.assertTrue(alarm[i + 1].startswith("TO|OMThreadEnv[1]|DoorCtrl[1]|"), alarm[i + 1])
        for call in ("up", "down"):
            self.assertTrue(any(line.startswith(f"MC|DoorCtrl[1]|Motor[1]|Motor::{call}#") for line in alarm), call)
        codes = unlock_codes(alarm)
        self.assertEqual(len(codes), 3, alarm)
        self.assertNotIn(4711, codes)
        self.assertTrue(all(0 <= c <= 9999 for c in codes), codes)
        self.assertEqual(unlock_codes(trace_of(work, "cond = 8")), [4711])

        # A second run writes byte-identical result, solved-goals, goal and trace files.
        with tempfile.TemporaryDirectory() as first:
            names = [f for f in os.listdir(work)
                     if f in ("TestVectors.QMX", "SGinfo") or re.fullmatch(r"[GT]_\d+\.txt", f)]
            self.assertEqual(len(names), 2 + 2 * n)
            for f in names:
                shutil.copy(os.path.join(work, f), first)
            status, out, err = run_job()
            self.assertEqual(status, 0, out + err)
            match, mismatch, errors = filecmp.cmpfiles(first, work, names, shallow=False)
            self.assertEqual((mismatch, errors), ([], []))

    def test_the_fast_goal_check_finds_the_same_results(self):
        status, out, err = run_job()
        self.assertEqual(status, 0, out + err)
        work = os.path.join(BUILD, "demo", "sample")
        names = ["TestVectors.QMX", "SGinfo"] + sorted(
            f for f in os.listdir(work) if re.fullmatch(r"[GT]_\d+\.txt", f))
        with tempfile.TemporaryDirectory() as first:
            for f in names:
                shutil.copy(os.path.join(work, f), first)
                os.remove(os.path.join(work, f))
            # The same job with goals checked per program location.
            invoke = os.path.join(work, "invoke.txt")
            with open(invoke) as f:
                lines = f.read().splitlines()
            lines.insert(lines.index("END"), "fastgoalcheck")
            with open(invoke, "w") as f:
                f.write("\n".join(lines) + "\n")
            p = subprocess.run([os.path.join(BUILD, "driver", "Lumdrix"), "-paramsfile", invoke], cwd=work,
                               capture_output=True, text=True, timeout=300)
            self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
            match, mismatch, errors = filecmp.cmpfiles(first, work, names, shallow=False)
            self.assertEqual((mismatch, errors), ([], []))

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
