#!/usr/bin/env python3
"""An interrupt ends the whole road run: qmxhost, started as a terminal starts it (a process group
of its own) and sent SIGINT to the group as Ctrl-C does, at three moments of a second run on a
project with results (the check and preparation, the search, the saving of the results), ends
with status 130 and one line saying the run was interrupted; no driver program is left running;
and the project's folder holds the files of the first run as they were (the component's entity
list Tovari.txt, the traces, the report, the project file). qmxhost killed with SIGKILL during the
search leaves no driver either, and road-job interrupted during the search ends the same way.
Nothing here is timed: each moment is found by what the run shows (its progress lines, its
driver's process, a stand-in that reports that the saving has begun).

Usage: road_interrupt_test.py BUILD_DIR
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
JOB = os.path.join(ROOT, "scripts", "road-job")
BUILD = None
MARKER = "OOCONSTI|13\nOOPUTSTATICI|DoorCtrl_QMXRhapProperty\n"


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def snapshot(folder):
    """Every file below the folder with its content."""
    out = {}
    for base, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(base, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder)] = f.read()
    return out


def drivers(work):
    """The processes of a driver start in the working folder (the script and the driver)."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode("latin-1")
            with open(f"/proc/{pid}/stat") as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if state != "Z" and os.path.join(work, "invoke") in command:
            found.append(command)
    return found


class RoadInterrupt(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="qmx_road_interrupt_")
        cls.target = os.path.join(cls.scratch, "road")
        # The road with one goal the program cannot reach (its marker changed): the search runs
        # until it is stopped; the first run is stopped through the stop file once it has reached
        # the 16 other goals, which leaves results of 16 goals however long they take.
        program = read(os.path.join(BUILD, "examples", "road", "Fullmodel.cpp.ovs"))
        assert program.count(MARKER) == 1
        cls.program = os.path.join(cls.scratch, "Fullmodel.cpp.ovs")
        with open(cls.program, "w", encoding="latin-1") as f:
            f.write(program.replace(MARKER, MARKER.replace("|13\n", "|99\n")))
        project = read(os.path.join(ROOT, "examples", "road", "DoorRoad_QMX", "DoorRoad.xml"))
        long = os.path.join(cls.scratch, "DoorRoad.xml")
        with open(long, "w", encoding="latin-1") as f:
            f.write(project.replace("<TIMEOUT>\n\t\t\t\t1:0\n", "<TIMEOUT>\n\t\t\t\t30:0\n"))
        cls.data = os.path.join(cls.target, "DoorRoad_QMX")
        cls.work = os.path.join(cls.target, "DoorRoad_QMX.tmp")
        job = subprocess.Popen(["sh", JOB, BUILD], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                               env=dict(os.environ, QMX_ROAD_TARGET=cls.target, QMX_ROAD_PROGRAM=cls.program,
                                        QMX_ROAD_PROJECT=long), stdin=subprocess.DEVNULL)
        lines = []
        for line in job.stderr:
            lines.append(line)
            if "goals reached 16 of 17" in line:
                with open(os.path.join(cls.work, "stop.QMX"), "w"):
                    pass
                break
        out, err = job.communicate(timeout=600)
        assert job.returncode == 0, out + "".join(lines) + err
        assert "goals solved (16 of 17)" in out, out
        # The second runs search for two minutes unless they are interrupted.
        project_file = os.path.join(cls.data, "DoorRoad.xml")
        text = read(project_file)
        assert re.search(r"<TIMEOUT>\s*30:0\s*</TIMEOUT>", text), text
        with open(project_file, "w", encoding="latin-1") as f:
            f.write(re.sub(r"(<TIMEOUT>\s*)30:0(\s*</TIMEOUT>)", r"\g<1>2:0\g<2>", text))
        cls.before = snapshot(cls.data)
        assert "QMX_Comp0/Tovari.txt" in cls.before and cls.before["QMX_Comp0/Tovari.txt"]
        assert "QMX_Comp0/QMX_Conf0/traces.xml" in cls.before

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def host(self, stderr=subprocess.PIPE, process_group=0):
        """qmxhost running the road's second run in a process group of its own (or the one given)."""
        return subprocess.Popen(
            [os.path.join(BUILD, "standins", "host", "qmxhost"), "--progress",
             "--registry", os.path.join(self.target, "registry.txt"),
             "--preload", os.path.join(BUILD, "qmxroot", "probatron", "libProbatron.so"),
             os.path.join(self.target, "door.hostmodel.xml"), 'helper "Set QMX SilentMode"', "ui answer yes",
             "call QMXAPIApplyQMXOnRhapConfByNameNoninteractive Exe::Road", "saving"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=stderr, text=True,
            process_group=process_group)

    def wait_for(self, process, moment):
        """Reads the progress lines until moment(line) holds; the lines read."""
        lines = []
        for line in process.stderr:
            lines.append(line)
            if moment(line):
                return lines
        self.fail("the run ended before the moment came:\n" + "".join(lines))

    def assert_interrupted(self, process, lines, signal_name="SIGINT", status=130):
        out, err = process.communicate(timeout=300)
        err = "".join(lines) + err
        self.assertEqual(process.returncode, status, out + err)
        self.assertEqual(err.count(f"qmxhost: the run was interrupted ({signal_name})"), 1, err)
        self.assertEqual(drivers(self.work), [])
        after = snapshot(self.data)
        self.assertEqual(sorted(after), sorted(self.before))
        for name, content in self.before.items():
            self.assertEqual(after[name], content, name)

    def test_1_an_interrupt_while_the_run_prepares_keeps_the_projects_files(self):
        # The first progress line: the check, the synchronisation with the code or the preparation.
        process = self.host()
        lines = self.wait_for(process, lambda line: line.startswith("qmxhost: progress: "))
        os.killpg(process.pid, signal.SIGINT)
        self.assert_interrupted(process, lines)

    def test_2_an_interrupt_while_the_driver_searches_stops_it(self):
        process = self.host()
        lines = self.wait_for(process, lambda line: "search time" in line and drivers(self.work))
        os.killpg(process.pid, signal.SIGINT)
        self.assert_interrupted(process, lines)

    def test_3_an_interrupt_while_the_results_are_saved_keeps_the_previous_ones(self):
        # The driver of the run's root, once it has ended, leaves its result file as a pipe and says
        # so: the add-in's reading of the results waits on it until the test writes the file.
        install = os.path.join(self.target, "qmxroot", "install")
        driver, kept = os.path.join(install, "Lumdrix"), os.path.join(install, "Lumdrix.kept")
        ended = os.path.join(self.scratch, "driver-ended")
        results = os.path.join(self.work, "TestVectors.QMX")
        os.rename(driver, kept)
        with open(driver, "w") as f:
            f.write(f"#!/bin/sh\nstatus=0\n'{kept}' \"$@\" || status=$?\n"
                    f"mv '{results}' '{results}.real' && mkfifo '{results}'\n: >'{ended}'\nexit $status\n")
        os.chmod(driver, 0o755)
        try:
            process = self.host()
            lines = self.wait_for(process, lambda line: "search time" in line and drivers(self.work))
            # The search is stopped as the add-in stops it at its time limit.
            with open(os.path.join(self.work, "stop.QMX"), "w"):
                pass
            while not os.path.exists(ended):
                line = process.stderr.readline()
                self.assertTrue(line or process.poll() is None, "".join(lines))
                lines.append(line)
            os.killpg(process.pid, signal.SIGINT)
            with open(results, "w") as fifo, open(results + ".real") as real:
                fifo.write(real.read())
            self.assert_interrupted(process, lines)
        finally:
            os.replace(kept, driver)
            if os.path.exists(ended):
                os.remove(ended)

    def test_3b_an_interrupt_that_also_ends_the_reader_of_qmxhosts_output_keeps_the_files(self):
        # Ctrl-C on "qmxhost ... 2>&1 | tee" ends tee too: qmxhost's writes to the pipe that nobody
        # reads any more must not end it before the run is stopped and the previous results are back.
        reader = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                  process_group=0)
        process = self.host(stderr=reader.stdin, process_group=reader.pid)
        reader.stdin.close()
        lines = []
        for line in reader.stdout:
            lines.append(line)
            if "search time" in line and drivers(self.work):
                break
        os.killpg(reader.pid, signal.SIGINT)
        reader.wait(timeout=300)
        reader.stdout.close()
        out, _ = process.communicate(timeout=300)
        self.assertEqual(process.returncode, 130, out + "".join(lines))
        self.assertEqual(drivers(self.work), [])
        self.assertEqual(snapshot(self.data), self.before)

    def test_3c_an_interrupt_at_the_stop_request_of_the_time_limit_keeps_every_file_set_aside(self):
        # A search of two seconds: its progress window writes the stop request at the limit and the
        # results are then collected; the interrupt comes as the request appears. The previous
        # results include every report (the text and HTML ones as an export left them).
        project_file = os.path.join(self.data, "DoorRoad.xml")
        folder = os.path.join(self.data, "QMX_Comp0", "QMX_Conf0")
        text = read(project_file)
        reports = [os.path.join(folder, "RhapQMXTCGenReport." + kind) for kind in ("txt", "html")]
        try:
            with open(project_file, "w", encoding="latin-1") as f:
                f.write(re.sub(r"(<TIMEOUT>\s*)2:0(\s*</TIMEOUT>)", r"\g<1>0:2\g<2>", text))
            for path in reports:
                with open(path, "w") as f:
                    f.write("the previous report\n")
            before = snapshot(self.data)
            process = self.host()
            lines = self.wait_for(process, lambda line: "search time" in line and drivers(self.work))
            stop = os.path.join(self.work, "stop.QMX")
            while not os.path.exists(stop):
                self.assertIsNone(process.poll(), "".join(lines))
                time.sleep(0.001)
            os.killpg(process.pid, signal.SIGINT)
            out, err = process.communicate(timeout=300)
            err = "".join(lines) + err
            self.assertEqual(process.returncode, 130, out + err)
            self.assertNotIn("QMXAPIApplyQMXOnRhapConfByNameNoninteractive: 1", out)
            self.assertEqual(drivers(self.work), [])
            after = snapshot(self.data)
            self.assertEqual(sorted(after), sorted(before))
            for name, content in before.items():
                self.assertEqual(after[name], content, name)
        finally:
            with open(project_file, "w", encoding="latin-1") as f:
                f.write(text)
            for path in reports:
                if os.path.exists(path):
                    os.remove(path)

    def test_3d_an_interrupt_at_the_stop_request_of_the_last_goal_keeps_the_previous_results(self):
        # The road's own program reaches all 17 goals: its progress window writes the stop request
        # as the last one is reached, and the driver has ended by then, so the results are read at
        # once. The interrupt comes as the request appears: the run's 17 goals must not replace
        # the first run's 16.
        program = os.path.join(self.target, "generated", "Fullmodel.cpp.ovs")
        kept = program + ".kept"
        os.rename(program, kept)
        shutil.copyfile(os.path.join(BUILD, "examples", "road", "Fullmodel.cpp.ovs"), program)
        try:
            process = self.host()
            lines = self.wait_for(process, lambda line: "search time" in line)
            stop = os.path.join(self.work, "stop.QMX")
            while not os.path.exists(stop):
                self.assertIsNone(process.poll(), "".join(lines))
                time.sleep(0.0005)
            os.killpg(process.pid, signal.SIGINT)
            self.assert_interrupted(process, lines)
        finally:
            os.replace(kept, program)

    def test_4_no_driver_outlives_qmxhost_killed_during_the_search(self):
        process = self.host()
        self.wait_for(process, lambda line: "search time" in line and drivers(self.work))
        process.kill()
        process.communicate(timeout=300)
        # The driver's group goes with the process that started it; nothing waits for it to end.
        for _ in range(2000):
            if not drivers(self.work):
                break
            time.sleep(0.01)
        self.assertEqual(drivers(self.work), [])
        # The next load of the project puts the results that the killed run set aside back.
        p = subprocess.run(
            [os.path.join(BUILD, "standins", "host", "qmxhost"), "--registry", os.path.join(self.target, "registry.txt"),
             "--preload", os.path.join(BUILD, "qmxroot", "probatron", "libProbatron.so"),
             os.path.join(self.target, "door.hostmodel.xml"), 'helper "Set QMX SilentMode"', "invoke"],
            capture_output=True, text=True, timeout=300, stdin=subprocess.DEVNULL)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.data, "QMX_Comp0", "QMX_Conf0", "results.previous")))

    def job(self, target):
        """road-job into the folder, in a process group of its own as a terminal starts it."""
        return subprocess.Popen(["sh", JOB, BUILD], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True, process_group=0,
                                env=dict(os.environ, QMX_ROAD_TARGET=target, QMX_ROAD_PROGRAM=self.program))

    def assert_job_interrupted(self, job, lines, target, name, status):
        """The job's status and its one line; no driver left; and the interrupt neither waited for
        the stopped driver's files nor reported the driver's end or a failure."""
        out, err = job.communicate(timeout=300)
        err = "".join(lines) + err
        self.assertEqual(job.returncode, status, out + err)
        self.assertEqual(err.count("road-job: the run was interrupted ("), 1, err)
        self.assertIn(f"road-job: the run was interrupted ({name}", err)
        self.assertNotIn("goals solved", out)
        self.assertEqual(drivers(os.path.join(target, "DoorRoad_QMX.tmp")), [])
        logs = "".join(read(os.path.join(target, name)) for name in ("qmxhost.out", "qmxhost.err", "qmx.log")
                       if os.path.exists(os.path.join(target, name)))
        for text in ("did not end after the stop request", "Unknown Error", "could not be started"):
            self.assertNotIn(text, logs)
        return err, logs

    def test_5_road_job_interrupted_during_the_search_ends_with_the_signal(self):
        # A copy of the road folder's state is not needed: road-job stages its own folder. Ctrl-C
        # reaches the job's whole group, and so does a SIGTERM to the group: qmxhost is handed the
        # same signal once and ends with it.
        for number, name in ((signal.SIGINT, "SIGINT"), (signal.SIGTERM, "SIGTERM")):
            with self.subTest(name):
                target = os.path.join(self.scratch, "job")
                job = self.job(target)
                work = os.path.join(target, "DoorRoad_QMX.tmp")
                lines = self.wait_for(job, lambda line: "search time" in line and drivers(work))
                os.killpg(job.pid, number)
                err, logs = self.assert_job_interrupted(job, lines, target, name, 128 + number)
                self.assertIn(f"qmxhost stopped it;", err)
                self.assertIn(f"qmxhost: the run was interrupted ({name})", logs)

    def test_6_road_job_interrupted_in_its_first_second_stops_the_preparation(self):
        # The first progress line: the check and the synchronisation, before any driver. The
        # preparation ends where it is: no driver starts after the signal.
        target = os.path.join(self.scratch, "job")
        job = self.job(target)
        lines = self.wait_for(job, lambda line: line.startswith("road: 0:"))
        os.killpg(job.pid, signal.SIGINT)
        _, logs = self.assert_job_interrupted(job, lines, target, "SIGINT", 130)
        self.assertIn("qmxhost: the run was interrupted (SIGINT)", logs)
        self.assertFalse(os.path.exists(os.path.join(target, "driver", "Lumdrix.out")))

    def test_7_a_second_ctrl_c_ends_road_job_at_once_and_says_so(self):
        target = os.path.join(self.scratch, "job")
        job = self.job(target)
        work = os.path.join(target, "DoorRoad_QMX.tmp")
        lines = self.wait_for(job, lambda line: "search time" in line and drivers(work))
        os.killpg(job.pid, signal.SIGINT)
        # The second once the first has reached qmxhost: the first stops the driver.
        while drivers(work):
            time.sleep(0.01)
        os.killpg(job.pid, signal.SIGINT)
        err, logs = self.assert_job_interrupted(job, lines, target, "SIGINT", 130)
        self.assertIn("road-job: SIGINT again: qmxhost is ended at once", err)
        self.assertIn("(SIGINT, then SIGINT): qmxhost ended at once", err)
        # qmxhost ends at once and says so, unless the first signal had already ended it.
        self.assertEqual(logs.count("qmxhost: SIGINT again: ended at once") +
                         logs.count("qmxhost: the run was interrupted (SIGINT)"), 1, logs)


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
