#!/usr/bin/env python3
"""Tests of scripts/road-job, the road from the command line, on a build: qmxhost loads the road
sample's model and the build's add-in, whose non-interactive generation runs the tool stand-ins,
Lumdrix and the engine and saves the solved test cases in the add-in's project file: every goal is
solved with its trace, the traces name evUnlock with its code and the motor's calls, the add-in's
log holds no error (the check's request for the synchronisation is information); a second run on
the saved project gives the same goals solved. The summary names the search's figures from the
driver's kept summary line, the goals not solved (a program whose marker of one goal was changed
leaves that goal unsolved), every goal's test case as text beside traces.xml with one of them
shown, and progress reaches standard error while it runs. On a copy of the sample: a changed model
is refused by the stand-in whose prepared output was made for the old one, with its message; a
changed time limit and search strategy still run. (The agreement of the run's files with
examples/road/expected is road.door's check: the tool empties its working folder when it closes.)
Nothing here is timed: the run's seconds are printed. On a stand-in build: the staging folder is
one the script made, an empty one or a new one (any other is refused untouched, a folder that
cannot be written is named with the reason in one line), a sample that lacks a piece is refused in
one line, and a failed run prints its reason and no summary.

Usage: road_job_test.py BUILD_DIR
"""
import hashlib
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
JOB = os.path.join(ROOT, "scripts", "road-job")
BUILD = None

def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read()


def snapshot(folder):
    """Every file and folder below folder (hidden ones too), each file with the digest of its bytes."""
    out = {}
    for parent, folders, files in os.walk(folder):
        for name in folders + files:
            path = os.path.join(parent, name)
            key = os.path.relpath(path, folder)
            if os.path.islink(path) or not os.path.isfile(path):
                out[key] = os.readlink(path) if os.path.islink(path) else "folder"
            else:
                with open(path, "rb") as f:
                    out[key] = hashlib.sha256(f.read()).hexdigest()
    return out


def test_cases(project_file):
    """The configurations of the project file, each with its test cases {KEY: (STATUS, TRACE_IDS)}."""
    root = ET.parse(project_file).getroot()
    out = {}
    for component in root.iter("QMX_COMPONENT"):
        for configuration in component.iter("QMX_CONFIGURATION"):
            name = component.findtext("NAME").strip() + "/" + configuration.findtext("NAME").strip()
            out[name] = {t.findtext("TYPE").strip() + "|" + t.findtext("KEY").strip():
                         (t.findtext("STATUS").strip(), t.findtext("TRACE_IDS").strip())
                         for t in configuration.iter("QMX_TESTCASE")}
    return out


class RoadJob(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="qmx_road_job_")
        self.target = os.path.join(self.scratch, "road")

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run_job(self, **env):
        start = time.monotonic()
        p = subprocess.run(["sh", JOB, BUILD], capture_output=True, text=True, timeout=600,
                           env=dict(os.environ, QMX_ROAD_TARGET=self.target, **env), stdin=subprocess.DEVNULL)
        print(p.stdout + p.stderr + "(%.1f s)" % (time.monotonic() - start), flush=True)
        return p.returncode, p.stdout, p.stderr

    def test_the_road_generates_and_saves_solved_test_cases(self):
        status, out, err = self.run_job()
        self.assertEqual(status, 0, out + err)
        work = os.path.join(self.target, "DoorRoad_QMX.tmp")
        data = os.path.join(self.target, "DoorRoad_QMX")
        project = os.path.join(data, "DoorRoad.xml")
        self.assertIn("QMXAPIApplyQMXOnRhapConfByNameNoninteractive: 1\n",
                      read(os.path.join(self.target, "qmxhost.out")))

        # The saved project: the component and its configuration, whose 17 goals (DoorCtrl's
        # states and transitions, the package's events) are all solved, each with its trace.
        configurations = test_cases(project)
        self.assertEqual(list(configurations), ["Exe_Road/NewConfiguration0"])
        goals = configurations["Exe_Road/NewConfiguration0"]
        self.assertEqual(len(goals), 17, goals)
        for key, (goal_status, ids) in goals.items():
            self.assertEqual(goal_status, "solved", key)
            self.assertRegex(ids, r"^(QMX_Conf0\.trace\d+\|)+$", key)

        # The imported traces: evUnlock with a concrete code (4711 opens the lock), the motor.
        traces_file = os.path.join(data, "QMX_Comp0", "QMX_Conf0", "traces.xml")
        text = read(traces_file)
        count = text.count("<trace ")
        self.assertGreater(count, 0)
        unlock = text.find("\t\t\t\t\tevUnlock\n")
        self.assertGreaterEqual(unlock, 0)
        self.assertGreater(text.find("\t\t\t\t\t4711\n", unlock), 0)
        self.assertIn("\t\t\t\t\tup\n", text)
        self.assertEqual(len({t for _, ids in goals.values() for t in ids.split("|") if t}), count)
        # The log holds no error: the check's request for the synchronisation, which the job
        # answers, is information.
        log = read(os.path.join(self.target, "qmx.log"))
        self.assertEqual(log.count("SEVERITY: ERROR"), 0, log)
        self.assertIn("needs to be updated", log)

        # The summary: goals solved of the total, the search, the traces, the folders; the project
        # last. What the driver wrote is kept beside the results; every goal's test case as text.
        self.assertIn("goals solved (17 of 17)\n  strategy: breadth first, time limit 1:00", out)
        self.assertIn("  search ended: every goal solved (ended)\n", out)
        self.assertIn("  states: 133 stored, 253 reached; 252 transitions; depth 6\n", out)
        self.assertIn("  errors found: none\n  goals not solved: none\n", out)
        folder = os.path.dirname(traces_file)
        self.assertRegex(read(os.path.join(folder, "Lumdrix.out")), r"(?m)^Lumdrix: sse done \(ended\): ")
        self.assertIn("Total number of generated states", read(os.path.join(folder, "ovs.QMX.rss")))
        texts = os.path.join(folder, "testcases")
        self.assertEqual(len(os.listdir(texts)), 17)
        closed = read(os.path.join(texts, "Door.DoorCtrl.StatechartOfDoorCtrl.ROOT.closed.txt"))
        self.assertIn("Status: Coverage Criteria fulfilled\n", closed)
        self.assertIn("output: Operation up() called on Motor[0]\n", closed)
        self.assertIn(f"test cases as text: 17 in {texts}\none of them, {texts}/", out)
        self.assertIn(f"testcases: 17 in {texts}\n", read(os.path.join(self.target, "qmxhost.out")))
        self.assertIn(f"traces: {count} (in {traces_file})\n", out)
        self.assertIn(f"report: {os.path.join(folder, 'RhapQMXTCGenReport.xml')}\n", out)
        self.assertIn(f"working folder: {work} ", out)
        self.assertTrue(out.endswith(f"project: {project}\n"), out)
        self.assertRegex(err, r"(?m)^road: \d+:\d\d (preparing: |starting: )")
        # The progress names no internal call, and its goals reached count up to the total.
        self.assertNotIn("call QMXAPI", err)
        self.assertRegex(err, r"(?m)^road: \d+:\d\d .*goals reached 17 of 17\)$")

        # A second run on the saved project gives the same goals solved.
        registry = os.path.join(self.target, "registry.txt")
        probatron = os.path.join(BUILD, "qmxroot", "probatron", "libProbatron.so")
        start = time.monotonic()
        p = subprocess.run([os.path.join(BUILD, "standins", "host", "qmxhost"), "--registry", registry,
                            "--preload", probatron, os.path.join(self.target, "door.hostmodel.xml"),
                            'helper "Set QMX SilentMode"', "ui answer yes",
                            "call QMXAPIApplyQMXOnRhapConfByNameNoninteractive Exe::Road", "saving"],
                           capture_output=True, text=True, timeout=600, stdin=subprocess.DEVNULL)
        print("second run: %.1f s" % (time.monotonic() - start), flush=True)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertIn("QMXAPIApplyQMXOnRhapConfByNameNoninteractive: 1\n", p.stdout)
        again = test_cases(project)["Exe_Road/NewConfiguration0"]
        self.assertEqual({k: s for k, (s, _) in again.items()}, {k: s for k, (s, _) in goals.items()})

    def test_a_second_run_into_the_folder_is_refused_and_the_results_stay_until_a_run_completes(self):
        subprocess.run([os.path.join(ROOT, "scripts", "road-stage"), BUILD, self.target], check=True,
                       capture_output=True, stdin=subprocess.DEVNULL)
        conf = os.path.join(self.target, "DoorRoad_QMX", "QMX_Comp0", "QMX_Conf0")
        os.makedirs(conf)
        for name in ("traces.xml", "Lumdrix.out"):
            with open(os.path.join(conf, name), "w") as f:
                f.write("from the run before\n")
        data = os.path.join(self.target, "DoorRoad_QMX")
        previous = snapshot(data)

        def start():
            job = subprocess.Popen(["sh", JOB, BUILD], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True, process_group=0,
                                   env=dict(os.environ, QMX_ROAD_TARGET=self.target))
            lines = []
            for line in job.stderr:  # the run has started once its progress shows
                lines.append(line)
                if line.startswith("road: "):
                    break
            return job, lines

        # A second run while the first uses the folder is refused at once and changes nothing.
        first, lines = start()
        status, out, err = self.run_job()
        self.assertEqual((status, out, err), (2, "", f"road-job: another run uses {self.target} (wait until it "
                                                     "has ended, or name another folder in QMX_ROAD_TARGET)\n"))
        # So is a staging of the folder by hand.
        p = subprocess.run([os.path.join(ROOT, "scripts", "road-stage"), BUILD, self.target], capture_output=True,
                           text=True, timeout=60, stdin=subprocess.DEVNULL)
        self.assertEqual((p.returncode, p.stdout, p.stderr),
                         (2, "", f"road-stage: another run uses {self.target} (wait until it has ended): not touched\n"))
        out, err = first.communicate(timeout=600)
        self.assertEqual(first.returncode, 0, out + "".join(lines) + err)
        self.assertIn("goals solved (17 of 17)\n", out)
        results = snapshot(data)
        self.assertNotEqual(results, previous)
        self.assertIn("<trace ", read(os.path.join(conf, "traces.xml")))

        # A run interrupted after its start leaves the completed run's results byte for byte.
        job, lines = start()
        os.killpg(job.pid, signal.SIGINT)
        out, err = job.communicate(timeout=600)
        self.assertEqual(job.returncode, 130, out + "".join(lines) + err)
        self.assertEqual(snapshot(data), results)

    def copy_of_the_road(self, change_model=None, change_project=None):
        """A copy of the road sample with road-job and road-stage beside it (they take the sample
        from their own tree); the changes are (pattern, replacement) in the model file and the
        project file."""
        tree = os.path.join(self.scratch, "tree")
        for piece in ("scripts/road-job", "scripts/road-stage", "standins/tools/qmxroot/make-omroot"):
            os.makedirs(os.path.dirname(os.path.join(tree, piece)), exist_ok=True)
            shutil.copy2(os.path.join(ROOT, piece), os.path.join(tree, piece))
        shutil.copytree(os.path.join(ROOT, "examples", "road"), os.path.join(tree, "examples", "road"))
        for name, change in (("door.hostmodel.xml", change_model),
                             (os.path.join("DoorRoad_QMX", "DoorRoad.xml"), change_project)):
            if change:
                path = os.path.join(tree, "examples", "road", name)
                text = read(path)
                changed = re.sub(change[0], change[1], text)
                self.assertNotEqual(changed, text)
                with open(path, "w", encoding="latin-1") as f:
                    f.write(changed)
        return os.path.join(tree, "scripts", "road-job")

    def test_a_changed_model_is_refused_and_a_changed_configuration_runs(self):
        # A state that nothing leads to: the prepared sources, entity list and program were made
        # for the model without it. The host's generation refuses, the run fails, road-job says
        # why, and no test case is reported.
        job = self.copy_of_the_road(change_model=(r'(<State name="locked"/>)', r'\1<State name="broken"/>'))
        p = subprocess.run(["sh", job, BUILD], capture_output=True, text=True, timeout=600,
                           env=dict(os.environ, QMX_ROAD_TARGET=self.target), stdin=subprocess.DEVNULL)
        self.assertNotEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertIn("qmxhost: no code generator runs here: the prepared sources "
                      f"{self.target}/generated were written for another model (Door::DoorCtrl differs); "
                      "prepare them for this one, see examples/road/README.md\n", p.stderr)
        self.assertNotIn("goals solved", p.stdout)
        project = os.path.join(self.target, "DoorRoad_QMX", "DoorRoad.xml")
        self.assertEqual(test_cases(project).get("Exe_Road/NewConfiguration0", {}), {})
        shutil.rmtree(os.path.join(self.scratch, "tree"))

        # Another time limit and search strategy leave the inputs of the prepared output alone. A beam
        # size that does not read stays in the project file; the summary names the one the run used.
        job = self.copy_of_the_road(change_project=(
            r"(?s)(<TIMEOUT>\s*)1:0(\s*</TIMEOUT>)(.*<SEARCH_MODE>\s*)0(.*<BEAM_SIZE>\s*)500",
            r"\g<1>2:30\g<2>\g<3>1\g<4>5OO"))
        p = subprocess.run(["sh", job, BUILD], capture_output=True, text=True, timeout=600,
                           env=dict(os.environ, QMX_ROAD_TARGET=self.target), stdin=subprocess.DEVNULL)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertIn("goals solved (17 of 17)\n", p.stdout)
        self.assertIn("  strategy: random beam (beam size 500), time limit 2:30 (minutes:seconds)\n", p.stdout)

    def test_a_goal_the_program_cannot_reach_is_named_with_the_search_figures(self):
        # The marker of one transition's goal (13: locked -> closed) set to a number no goal has.
        with open(os.path.join(BUILD, "examples", "road", "Fullmodel.cpp.ovs"), encoding="latin-1") as f:
            program = f.read()
        marker = "OOCONSTI|13\nOOPUTSTATICI|DoorCtrl_QMXRhapProperty\n"
        self.assertEqual(program.count(marker), 1)
        changed = os.path.join(self.scratch, "Fullmodel.cpp.ovs")
        with open(changed, "w", encoding="latin-1") as f:
            f.write(program.replace(marker, "OOCONSTI|99\nOOPUTSTATICI|DoorCtrl_QMXRhapProperty\n"))
        # The search then runs until the time limit, here ten seconds in a copy of the project file
        # (its beam size, which the breadth-first search does not use, does not read).
        with open(os.path.join(ROOT, "examples", "road", "DoorRoad_QMX", "DoorRoad.xml"), encoding="latin-1") as f:
            project = f.read()
        self.assertEqual(project.count("<TIMEOUT>\n\t\t\t\t1:0\n"), 1)
        self.assertEqual(project.count("<BEAM_SIZE>\n\t\t\t\t500\n"), 1)
        short = os.path.join(self.scratch, "DoorRoad.xml")
        with open(short, "w", encoding="latin-1") as f:
            f.write(project.replace("<TIMEOUT>\n\t\t\t\t1:0\n", "<TIMEOUT>\n\t\t\t\t0:10\n")
                           .replace("<BEAM_SIZE>\n\t\t\t\t500\n", "<BEAM_SIZE>\n\t\t\t\t5OO\n"))
        status, out, err = self.run_job(QMX_ROAD_PROGRAM=changed, QMX_ROAD_PROJECT=short)
        self.assertEqual(status, 0, out + err)
        # The warning names the file the user edits, then its staged copy.
        staged = os.path.join(self.target, "DoorRoad_QMX", "DoorRoad.xml")
        self.assertIn(f"road: WARNING: Warning: {short} (staged as {staged}): configuration ", err)
        goals = test_cases(os.path.join(self.target, "DoorRoad_QMX", "DoorRoad.xml"))["Exe_Road/NewConfiguration0"]
        unsolved = [key for key, (goal_status, _) in goals.items() if goal_status != "solved"]
        self.assertEqual(len(unsolved), 1, goals)
        kind, name = unsolved[0].split("|", 1)[0], None
        root = ET.parse(os.path.join(self.target, "DoorRoad_QMX", "DoorRoad.xml")).getroot()
        for case in root.iter("QMX_TESTCASE"):
            if case.findtext("STATUS").strip() != "solved":
                name = case.findtext("NAME").strip()
        self.assertEqual(kind, "Transition")
        # The time limit ended the search (the driver's own time-out, or the stop request written at
        # the same limit): every figure of the driver's summary line is printed.
        self.assertRegex(out, r"goals solved \(16 of 17\)\n"
                              r"  strategy: breadth first, time limit 0:10 \(minutes:seconds\)\n"
                              r"  search ended: the time limit \((time-out|stop file)\)\n"
                              r"  states: \d+ stored, \d+ reached; \d+ transitions; depth \d+\n"
                              r"  peak memory \d+ MB, search time [\d.]+ s "
                              r"\(the results written in [\d.]+ s after it\)\n"
                              r"  errors found: none\n"
                              r"  goals not solved: 1\n"
                              rf"    Transition {re.escape(name)} \(notsolved\)\n")

    def test_a_build_folder_reached_through_links_keeps_the_drivers_summary(self):
        # A folder of links to the build's pieces, its name holding a backslash: the build's
        # registry names the resolved path, which the run's registry replaces all the same.
        links = os.path.join(self.scratch, "builds\\door")
        os.makedirs(links)
        for name in os.listdir(BUILD):
            os.symlink(os.path.join(BUILD, name), os.path.join(links, name))
        p = subprocess.run(["sh", JOB, links], capture_output=True, text=True, timeout=600,
                           env=dict(os.environ, QMX_ROAD_TARGET=self.target), stdin=subprocess.DEVNULL)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertIn("goals solved (17 of 17)\n", p.stdout)
        self.assertIn("  search ended: every goal solved (ended)\n", p.stdout)
        folder = os.path.join(self.target, "DoorRoad_QMX", "QMX_Comp0", "QMX_Conf0")
        self.assertRegex(read(os.path.join(folder, "Lumdrix.out")), r"(?m)^Lumdrix: sse done \(ended\): ")
        self.assertTrue(os.path.isfile(os.path.join(folder, "ovs.QMX.rss")))
        self.assertIn(f"Path={self.target}/qmxroot/install\n", read(os.path.join(self.target, "registry.txt")))

    def test_a_build_without_the_road_pieces_is_refused(self):
        empty = os.path.join(self.scratch, "nobuild")
        os.makedirs(empty)
        p = subprocess.run(["sh", JOB, empty], capture_output=True, text=True, timeout=60,
                           stdin=subprocess.DEVNULL)
        self.assertEqual(p.returncode, 2, p.stdout + p.stderr)
        self.assertIn("road-job: " + os.path.join(empty, "standins", "host", "qmxhost") + " is missing", p.stderr)
        self.assertFalse(os.path.exists(os.path.join(empty, "road")))


class RoadJobFolders(unittest.TestCase):
    """The staging folder and the failed runs, on a stand-in build inside a copy of the scripts and
    the road sample: its qmxhost answers the registration and then fails as FAKE_QMXHOST says (a
    status, "answer" for a generation that answers 0 after logging its reason and a question, or
    "notraces" for one that answers 1 but saves no traces), completes without a driver ("nodriver",
    leaving the pipe FAKE_FIFO for the script to read), or searches until its FAKE_STOPS-th SIGINT
    ("search"; FAKE_HOLD leaves a process behind that holds its output open, FAKE_START holds it
    before its handler is set)."""

    QMXHOST = """#!/bin/sh
case "$*" in *--register*) exit 0 ;; esac
for arg do case $arg in *.hostmodel.xml) folder=$(dirname "$arg") ;; esac; done
if [ "$FAKE_QMXHOST" = answer ]; then
    printf 'ID: 0\\nMSG: The Sourcecode needs to be updated\\n\\nSEVERITY: ERROR\\n' >"$folder/qmx.log"
    printf 'ID: 1\\nMSG: No configuration Exe::Nope\\nin the model\\n\\nSEVERITY: ERROR\\n' >>"$folder/qmx.log"
    echo '[ui] window shown: Preparing' >&2
    echo 'static 2147: Please wait' >&2
    echo '[ui] message box [OK] QMX: the folder cannot be written -> OK' >&2
    echo 'QMXAPIApplyQMXOnRhapConfByNameNoninteractive: 0'
    exit 0
fi
if [ "$FAKE_QMXHOST" = notraces ]; then
    echo 'QMXAPIApplyQMXOnRhapConfByNameNoninteractive: 1'
    exit 0
fi
if [ "$FAKE_QMXHOST" = killed ]; then
    kill -KILL $$
fi
if [ "$FAKE_QMXHOST" = nodriver ]; then
    mkdir -p "$folder/DoorRoad_QMX/QMX_Comp0/QMX_Conf0"
    echo '<traces/>' >"$folder/DoorRoad_QMX/QMX_Comp0/QMX_Conf0/traces.xml"
    if [ -n "${FAKE_FIFO:-}" ]; then mkfifo "$folder/$FAKE_FIFO"; fi
    echo 'QMXAPIApplyQMXOnRhapConfByNameNoninteractive: 1'
    exit 0
fi
if [ "$FAKE_QMXHOST" = driver ]; then
    conf="$folder/DoorRoad_QMX/QMX_Comp0/QMX_Conf0"
    mkdir -p "$conf"
    echo '<traces/>' >"$conf/traces.xml"
    echo '<r><information><tg_configuration_info><search_mode>Beamsearch</search_mode></tg_configuration_info></information></r>' >"$conf/RhapQMXTCGenReport.xml"
    printf '%s' "$FAKE_PARAMETERS" >"$folder/invoke.txt"
    "$folder/qmxroot/install/Lumdrix" -paramsfile "$folder/invoke.txt"
    echo 'QMXAPIApplyQMXOnRhapConfByNameNoninteractive: 1'
    exit 0
fi
if [ "$FAKE_QMXHOST" = search ]; then
    stops=0
    # The last stop: a progress line and the line of the stopped run, as qmxhost writes them; with
    # FAKE_HOLD a process that holds qmxhost's output open until its pipe is written is left behind.
    stopped() {
        if [ -n "${FAKE_HOLD:-}" ]; then mkfifo "$folder/$FAKE_HOLD"; cat "$folder/$FAKE_HOLD" >&2 & fi
        echo 'qmxhost: progress: 0:02 stopping' >&2; echo 'qmxhost: the run was interrupted (SIGINT)' >&2; exit 130
    }
    # With FAKE_START qmxhost holds still between its start, SIGINT ignored, and its handler, until
    # the pipe FAKE_START is written.
    if [ -n "${FAKE_START:-}" ]; then trap '' INT; mkfifo "$folder/$FAKE_START"; read go <"$folder/$FAKE_START"; fi
    trap 'stops=$((stops + 1)); : >"$folder/stopping"; [ $stops -lt "$FAKE_STOPS" ] || stopped' INT
    echo $$ >"$folder/searching"
    for i in $(seq 600); do echo 'qmxhost: progress: 0:01 search' >&2; sleep 0.1; done
fi
exit "$FAKE_QMXHOST"
"""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="qmx_road_folders_")
        self.repo = os.path.join(self.scratch, "repo")
        for name in ("road-job", "road-stage"):
            os.makedirs(os.path.join(self.repo, "scripts"), exist_ok=True)
            shutil.copy(os.path.join(ROOT, "scripts", name), os.path.join(self.repo, "scripts", name))
        for piece in ("examples/road/door.hostmodel.xml", "examples/road/generated",
                      "examples/road/DoorRoad_QMX", "standins/tools/qmxroot/make-omroot"):
            source, copy = os.path.join(ROOT, piece), os.path.join(self.repo, piece)
            os.makedirs(os.path.dirname(copy), exist_ok=True)
            (shutil.copytree if os.path.isdir(source) else shutil.copy)(source, copy)
        self.job = os.path.join(self.repo, "scripts", "road-job")
        self.build = os.path.join(self.repo, "build", "default")
        for piece in ("addin/librhapqmx.so", "qmxroot/probatron/libProbatron.so", "qmxroot/registry.txt",
                      "qmxroot/install/Lumdrix", "examples/road/Fullmodel.cpp.ovs", "standins/host/qmxhost"):
            os.makedirs(os.path.dirname(os.path.join(self.build, piece)), exist_ok=True)
            with open(os.path.join(self.build, piece), "w") as f:
                f.write(self.QMXHOST if piece.endswith("qmxhost") else "")
        os.chmod(os.path.join(self.build, "standins/host/qmxhost"), 0o755)

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def run_job(self, target, fake="answer", *args, cwd=None, **env):
        p = subprocess.run(["sh", self.job, *(args or [self.build])], capture_output=True, text=True, timeout=120,
                           env=dict(os.environ, QMX_ROAD_TARGET=target, FAKE_QMXHOST=fake, **env),
                           stdin=subprocess.DEVNULL, cwd=cwd)
        return p.returncode, p.stdout, p.stderr

    def test_a_failed_generation_prints_the_add_ins_reasons(self):
        # Started from another folder without a build folder: the repository's build/default.
        status, out, err = self.run_job(os.path.join(self.scratch, "road"), "answer", cwd=self.scratch)
        self.assertEqual(status, 3, out + err)
        self.assertIn("road-job: the generation failed (QMXAPIApplyQMXOnRhapConfByNameNoninteractive answered 0):\n"
                      "  No configuration Exe::Nope in the model\n"
                      "  [ui] message box [OK] QMX: the folder cannot be written -> OK\n", err)
        self.assertNotIn("needs to be updated", err)
        self.assertNotIn("Please wait", err)

    def test_a_generation_without_traces_fails_and_leaves_the_callers_folder_alone(self):
        mine = os.path.join(self.scratch, "testcases")
        os.makedirs(mine)
        with open(os.path.join(mine, "keep.txt"), "w") as f:
            f.write("kept\n")
        status, out, err = self.run_job(os.path.join(self.scratch, "road"), "notraces", cwd=self.scratch)
        self.assertEqual(status, 3, out + err)
        self.assertIn("road-job: the generation saved no traces", err)
        self.assertNotIn("goals solved", out)
        self.assertEqual(read(os.path.join(mine, "keep.txt")), "kept\n")

    def test_a_staged_folder_holds_the_installations_registry(self):
        # qmxhost run by hand in the folder (the README's export script) finds the installation.
        registry = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4]\nPath=/opt/qmx/install\n"
        with open(os.path.join(self.build, "qmxroot", "registry.txt"), "w") as f:
            f.write(registry)
        target = os.path.join(self.scratch, "road")
        p = subprocess.run([os.path.join(self.repo, "scripts", "road-stage"), self.build, target],
                           capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        self.assertEqual(read(os.path.join(target, "registry.txt")), registry)
        self.assertIn(f"registry: {target}/registry.txt\n", p.stdout)

    def test_a_run_whose_driver_lines_were_not_kept_says_why(self):
        # The generation answers 1 and saves traces, but no driver ran through the wrapper of the
        # run's root (the add-in ran another).
        target = os.path.join(self.scratch, "road")
        status, out, err = self.run_job(target, "nodriver")
        self.assertEqual(status, 0, out + err)
        self.assertIn(f"  search: the driver's lines were not kept: the add-in did not run the driver "
                      f"{target}/qmxroot/install/Lumdrix that keeps them (the installation's Path in "
                      f"{target}/registry.txt names another)\n", out)
        self.assertNotIn("wrote no summary line", out)

    def test_the_summary_names_the_beam_size_the_driver_reads(self):
        # The parameters file as the driver reads it: lines ending in CR LF, a later value in the
        # place of an earlier one (the installation's options come last), nothing after "END".
        parameters = "ssetype\r\nrandombeam\r\nbeamsize\r\n500\r\nbeamsize\r\n42\r\nEND\r\nbeamsize\r\n7\r\n"
        status, out, err = self.run_job(os.path.join(self.scratch, "road"), "driver", FAKE_PARAMETERS=parameters)
        self.assertEqual(status, 0, out + err)
        self.assertIn("  strategy: random beam (beam size 42), time limit unknown (minutes:seconds)\n", out)

    def test_a_folder_that_cannot_be_written_or_a_missing_sample_piece_is_one_line(self):
        afile = os.path.join(self.scratch, "afile")
        with open(afile, "w") as f:
            f.write("kept\n")
        status, out, err = self.run_job(os.path.join(afile, "road"))
        self.assertEqual((status, err), (2, f"road-stage: cannot use {afile}/road: Not a directory\n"), out)
        project = os.path.join(self.repo, "examples", "road", "DoorRoad_QMX", "DoorRoad.xml")
        os.remove(project)
        status, out, err = self.run_job(os.path.join(self.scratch, "road"))
        self.assertEqual(status, 2, out + err)
        self.assertEqual(err.count("\n"), 1, err)
        self.assertIn(f"road-stage: {project} is missing", err)

    def test_a_folder_or_file_it_did_not_stage_is_refused_untouched(self):
        folder = os.path.join(self.scratch, "precious")
        os.makedirs(folder)
        with open(os.path.join(folder, "keep.txt"), "w") as f:
            f.write("kept\n")
        single = os.path.join(self.scratch, "notes.txt")
        with open(single, "w") as f:
            f.write("kept\n")
        for target, kept in ((folder, os.path.join(folder, "keep.txt")), (single, single)):
            with self.subTest(target=target):
                status, out, err = self.run_job(target)
                self.assertEqual(status, 2, out + err)
                self.assertIn(f"road-stage: {target} exists and was not staged by scripts/road-stage", err)
                self.assertEqual(read(kept), "kept\n")
        self.assertEqual(os.listdir(folder), ["keep.txt"])

    def test_an_empty_or_staged_folder_is_staged_again_and_a_failed_run_puts_the_results_back(self):
        target = os.path.join(self.scratch, "road")
        os.makedirs(target)
        # A completed run leaves results; failed runs after it leave them as they were, while what
        # a run leaves outside the project's data goes with the next staging.
        status, out, err = self.run_job(target, "nodriver")
        self.assertEqual(status, 0, out + err)
        results = snapshot(os.path.join(target, "DoorRoad_QMX"))
        self.assertIn("QMX_Comp0/QMX_Conf0/traces.xml", results)
        for fake, expected in (("answer", 3), ("1", 1), ("killed", 137)):
            with open(os.path.join(target, "left.txt"), "w") as f:
                f.write("from the run before\n")
            with self.subTest(fake=fake):
                status, out, err = self.run_job(target, fake)
                self.assertEqual(status, expected, out + err)
                self.assertTrue(os.path.isfile(os.path.join(target, ".road-stage")))
                self.assertFalse(os.path.exists(os.path.join(target, "left.txt")))
                self.assertEqual(snapshot(os.path.join(target, "DoorRoad_QMX")), results)
                self.assertNotIn("goals solved", out)
                self.assertNotIn("project:", out)
        # A killed qmxhost is named with its signal; no reason was logged.
        self.assertIn("road-job: qmxhost was killed by SIGKILL (status 137) before the generation answered:\n"
                      "  (no reason was logged)\n", err)

    def test_an_interrupt_while_staging_leaves_the_folder_as_it_was(self):
        target = os.path.join(self.scratch, "road")
        status, out, err = self.run_job(target, "nodriver")
        self.assertEqual(status, 0, out + err)
        before = snapshot(target)
        # A cp that stops while the project file is staged, until the interrupt. It waits in short
        # sleeps: an interrupt that comes while the shell starts one is taken by the shell only, which
        # acts on it once that sleep has ended (a long one would hold the job's output open).
        tools = os.path.join(self.scratch, "tools")
        os.makedirs(tools)
        staging = os.path.join(self.scratch, "staging")
        with open(os.path.join(tools, "cp"), "w") as f:
            f.write(f"""#!/bin/sh
case "$*" in *DoorRoad.xml) : >'{staging}'; for i in $(seq 600); do sleep 0.1; done ;; esac
exec /bin/cp "$@"
""")
        os.chmod(os.path.join(tools, "cp"), 0o755)
        job = subprocess.Popen(["sh", self.job, self.build], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, process_group=0,
                               env=dict(os.environ, QMX_ROAD_TARGET=target, FAKE_QMXHOST="nodriver",
                                        PATH=tools + os.pathsep + os.environ["PATH"]))
        for _ in range(6000):
            if os.path.exists(staging) or job.poll() is not None:
                break
            time.sleep(0.01)
        self.assertTrue(os.path.exists(staging))
        os.killpg(job.pid, signal.SIGINT)
        out, err = job.communicate(timeout=60)
        self.assertEqual(job.returncode, 130, out + err)
        self.assertEqual(snapshot(target), before)

    def test_an_interrupt_while_the_staged_pieces_take_the_folders_place_waits_for_them(self):
        # road-stage run by hand on a staged folder and interrupted as a terminal's Ctrl-C does while
        # what the folder held makes way: an rm that, asked to remove the model, first reads a pipe.
        target = os.path.join(self.scratch, "road")
        stage = [os.path.join(self.repo, "scripts", "road-stage"), self.build, target]
        p = subprocess.run(stage, capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
        self.assertEqual(p.returncode, 0, p.stdout + p.stderr)
        staged = snapshot(target)
        with open(os.path.join(target, "left.txt"), "w") as f:
            f.write("from the run before\n")
        tools = os.path.join(self.scratch, "tools")
        os.makedirs(tools)
        swapping = os.path.join(self.scratch, "swapping")
        with open(os.path.join(tools, "rm"), "w") as f:
            f.write(f"""#!/bin/sh
if [ "$2" = '{target}/door.hostmodel.xml' ]; then mkfifo '{swapping}'; cat '{swapping}'; fi
exec {shutil.which("rm")} "$@"
""")
        os.chmod(os.path.join(tools, "rm"), 0o755)
        stager = subprocess.Popen(stage, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  text=True, process_group=0, env=dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"]))
        for _ in range(6000):
            if os.path.exists(swapping) or stager.poll() is not None:
                break
            time.sleep(0.01)
        self.assertTrue(os.path.exists(swapping))
        with open(swapping, "w"):
            os.killpg(stager.pid, signal.SIGINT)
        out, err = stager.communicate(timeout=60)
        # The signal's status once every piece is in; the folder staged whole.
        self.assertEqual((stager.returncode, out, err), (130, "", ""))
        self.assertEqual(snapshot(target), staged)

    def test_ctrl_c_at_every_moment_after_the_start_is_one_line_and_keeps_the_results(self):
        target = os.path.join(self.scratch, "road")
        data = os.path.join(target, "DoorRoad_QMX")
        status, out, err = self.run_job(target, "nodriver")
        self.assertEqual(status, 0, out + err)
        previous = snapshot(data)
        kept = f"the previous results are kept in {data}\n"

        def wait_for(path):
            for _ in range(6000):
                if os.path.exists(path) or job.poll() is not None:
                    break
                time.sleep(0.01)
            self.assertTrue(os.path.exists(path), path)

        # An mv that, once it has moved the previous results out of the way to be dropped, reads a
        # pipe (the script then waits there for the interrupt).
        tools = os.path.join(self.scratch, "tools")
        os.makedirs(tools)
        dropped = os.path.join(target, ".previous-results.dropped")
        with open(os.path.join(tools, "mv"), "w") as f:
            f.write(f"""#!/bin/sh
if [ "$2" = '{dropped}' ]; then {shutil.which("mv")} "$@" && mkfifo '{target}/dropping' && exec cat '{target}/dropping'; fi
exec {shutil.which("mv")} "$@"
""")
        os.chmod(os.path.join(tools, "mv"), 0o755)
        dropping = {"PATH": tools + os.pathsep + os.environ["PATH"]}

        # (moment, fake, pipe the script reads, its one line, the results after, the pipe's maker).
        # A pipe is opened once the script reads it: the script then waits there for the interrupt.
        conf = os.path.join("DoorRoad_QMX", "QMX_Comp0", "QMX_Conf0")
        for moment, fake, fifo, line, after, maker in (
                ("twice during the search", "search", None,
                 "road-job: SIGINT again: qmxhost is ended at once\nroad-job: the run was interrupted "
                 f"(SIGINT, then SIGINT): qmxhost ended at once; {kept}", previous, {}),
                ("after qmxhost ended", "nodriver", os.path.join("driver", "Lumdrix.out"),
                 f"road-job: the run was interrupted (SIGINT): {kept}", previous,
                 {"FAKE_FIFO": os.path.join("driver", "Lumdrix.out")}),
                ("during the summary", "nodriver", os.path.join(conf, "Lumdrix.out"),
                 f"road-job: interrupted (SIGINT) after the run completed: its results are in {data}\n", None,
                 {"FAKE_FIFO": os.path.join(conf, "Lumdrix.out")}),
                ("as the previous results are dropped", "nodriver", "dropping",
                 f"road-job: interrupted (SIGINT) after the run completed: its results are in {data}\n", None,
                 dropping)):
            with self.subTest(moment):
                job = subprocess.Popen(["sh", self.job, self.build], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True, process_group=0,
                                       env=dict(os.environ, QMX_ROAD_TARGET=target, FAKE_QMXHOST=fake,
                                                FAKE_STOPS="2", **maker))
                if fifo:
                    wait_for(os.path.join(target, fifo))
                    with open(os.path.join(target, fifo), "w"):
                        os.killpg(job.pid, signal.SIGINT)
                else:
                    wait_for(os.path.join(target, "searching"))
                    os.killpg(job.pid, signal.SIGINT)
                    wait_for(os.path.join(target, "stopping"))
                    os.killpg(job.pid, signal.SIGINT)
                out, err = job.communicate(timeout=60)
                self.assertEqual(job.returncode, 130, out + err)
                self.assertEqual("".join(l for l in err.splitlines(True) if not l.startswith("road: ")), line)
                if after is None:  # the run completed: its results took the place of the previous ones
                    self.assertNotEqual(snapshot(data), previous)
                    self.assertTrue(os.path.isfile(os.path.join(data, "QMX_Comp0", "QMX_Conf0", "traces.xml")))
                    os.remove(os.path.join(target, fifo))
                    with open(os.path.join(data, "seen.txt"), "w") as f:  # the next run's results lack it
                        f.write("results of a completed run\n")
                else:
                    self.assertNotIn("goals solved", out)
                    self.assertEqual(snapshot(data), after)
                self.assertFalse(os.path.exists(os.path.join(target, ".previous-results")))
                previous = snapshot(data)
                for name in ("searching", "stopping"):  # the fake's marks of this run
                    if os.path.exists(os.path.join(target, name)):
                        os.remove(os.path.join(target, name))

        # A second Ctrl-C once qmxhost has ended (while a process it started holds its output open)
        # is handed to nobody: the line says that qmxhost stopped the run.
        job = subprocess.Popen(["sh", self.job, self.build], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, process_group=0,
                               env=dict(os.environ, QMX_ROAD_TARGET=target, FAKE_QMXHOST="search", FAKE_STOPS="1",
                                        FAKE_HOLD="holding"))
        wait_for(os.path.join(target, "searching"))
        os.killpg(job.pid, signal.SIGINT)
        wait_for(os.path.join(target, "holding"))
        host = read(os.path.join(target, "searching")).strip()
        for _ in range(6000):  # until the script has waited for qmxhost's end
            if not os.path.exists(f"/proc/{host}"):
                break
            time.sleep(0.01)
        self.assertFalse(os.path.exists(f"/proc/{host}"))
        os.killpg(job.pid, signal.SIGINT)
        with open(os.path.join(target, "holding"), "w"):
            pass
        out, err = job.communicate(timeout=60)
        self.assertEqual(job.returncode, 130, out + err)
        self.assertEqual("".join(l for l in err.splitlines(True) if not l.startswith("road: ")),
                         f"road-job: the run was interrupted (SIGINT): qmxhost stopped it; {kept}", out + err)
        self.assertEqual(snapshot(data), previous)
        for name in ("searching", "stopping"):
            os.remove(os.path.join(target, name))

        # A first run into a fresh folder had no results to keep, and its line says so.
        fresh = os.path.join(self.scratch, "fresh")
        job = subprocess.Popen(["sh", self.job, self.build], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True, process_group=0,
                               env=dict(os.environ, QMX_ROAD_TARGET=fresh, FAKE_QMXHOST="search", FAKE_STOPS="1"))
        wait_for(os.path.join(fresh, "searching"))
        os.killpg(job.pid, signal.SIGINT)
        out, err = job.communicate(timeout=60)
        self.assertEqual(job.returncode, 130, out + err)
        self.assertTrue(err.endswith(f"qmxhost stopped it; the folder {fresh} held no earlier results\n"), err)

        # Ctrl-C on "road-job 2>&1 | cat" ends cat as well: the script's lines then have no reader,
        # and it still puts the previous results back and ends with the signal's status.
        reader = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, process_group=0)
        job = subprocess.Popen(["sh", self.job, self.build], stdin=subprocess.DEVNULL, stdout=reader.stdin,
                               stderr=reader.stdin, process_group=reader.pid,
                               env=dict(os.environ, QMX_ROAD_TARGET=target, FAKE_QMXHOST="search", FAKE_STOPS="1"))
        reader.stdin.close()
        wait_for(os.path.join(target, "searching"))
        os.killpg(reader.pid, signal.SIGINT)
        self.assertEqual(job.wait(timeout=60), 130)
        reader.wait(timeout=60)
        self.assertEqual(snapshot(data), previous)
        self.assertFalse(os.path.exists(os.path.join(target, ".previous-results")))

        # The reader of the script's lines gone before the interrupt: qmxhost still writes its lines
        # after it (its progress too) into the folder, and stops the run.
        os.remove(os.path.join(target, "searching"))
        reader = subprocess.Popen(["cat"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        job = subprocess.Popen(["sh", self.job, self.build], stdin=subprocess.DEVNULL, stdout=reader.stdin,
                               stderr=reader.stdin, process_group=0,
                               env=dict(os.environ, QMX_ROAD_TARGET=target, FAKE_QMXHOST="search", FAKE_STOPS="1"))
        reader.stdin.close()
        wait_for(os.path.join(target, "searching"))
        reader.kill()
        reader.wait(timeout=60)
        os.killpg(job.pid, signal.SIGINT)
        self.assertEqual(job.wait(timeout=60), 130)
        errors = read(os.path.join(target, "qmxhost.err"))
        self.assertTrue(errors.endswith("qmxhost: the run was interrupted (SIGINT)\n"), errors)
        self.assertEqual(snapshot(data), previous)

    def test_ctrl_c_while_qmxhost_or_a_helper_starts_is_one_line_and_keeps_the_results(self):
        target = os.path.join(self.scratch, "road")
        data = os.path.join(target, "DoorRoad_QMX")
        status, out, err = self.run_job(target, "nodriver")
        self.assertEqual(status, 0, out + err)
        previous = snapshot(data)

        def start(**env):
            return subprocess.Popen(["sh", self.job, self.build], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True, process_group=0,
                                    env=dict(os.environ, **{"QMX_ROAD_TARGET": target, **env}))

        def wait_for(job, path):
            for _ in range(6000):
                if os.path.exists(path) or job.poll() is not None:
                    break
                time.sleep(0.01)
            self.assertTrue(os.path.exists(path), path)

        def taken(pid):
            # The shell has taken SIGINT (none pending) and waits again: it has acted on the signal.
            with open(f"/proc/{pid}/status") as f:
                fields = dict(line.split(":", 1) for line in f if ":" in line)
            pending = int(fields["ShdPnd"], 16) | int(fields["SigPnd"], 16)
            return fields["State"].split()[0] == "S" and not pending & (1 << (signal.SIGINT - 1))

        # qmxhost holds still between its start (SIGINT ignored) and its handler; Ctrl-C comes then,
        # and qmxhost goes on once the script has acted on it: the signal reaches its handler.
        job = start(FAKE_QMXHOST="search", FAKE_STOPS="1", FAKE_START="starting")
        wait_for(job, os.path.join(target, "starting"))
        os.killpg(job.pid, signal.SIGINT)
        for _ in range(6000):
            if taken(job.pid):
                break
            time.sleep(0.01)
        with open(os.path.join(target, "starting"), "w"):
            pass
        out, err = job.communicate(timeout=60)
        self.assertEqual(job.returncode, 130, out + err)
        self.assertEqual("".join(l for l in err.splitlines(True) if not l.startswith("road: ")),
                         f"road-job: the run was interrupted (SIGINT): qmxhost stopped it; the previous results "
                         f"are kept in {data}\n")
        self.assertEqual(snapshot(data), previous)

        # Ctrl-C while the helper that reads the project starts (Python imports its site module, held
        # here by a sitecustomize of the test): no traceback, the run does not start.
        hook = os.path.join(self.scratch, "hook")
        os.makedirs(hook)
        reading = os.path.join(target, "reading")
        with open(os.path.join(hook, "sitecustomize.py"), "w") as f:
            f.write(f"import os\nif not os.path.exists({reading!r}):\n"
                    f"    os.mkfifo({reading!r})\n    open({reading!r}).read()\n")
        job = start(FAKE_QMXHOST="nodriver", PYTHONPATH=hook)
        wait_for(job, reading)
        os.killpg(job.pid, signal.SIGINT)
        with open(reading, "w"):
            pass
        out, err = job.communicate(timeout=60)
        self.assertEqual(job.returncode, 130, out + err)
        self.assertNotIn("goals solved", out)
        self.assertEqual("".join(l for l in err.splitlines(True) if not l.startswith("road: ")),
                         "road-job: interrupted (SIGINT) before the run started\n")
        self.assertEqual(snapshot(data), previous)

        # Ctrl-C while the script locks the folder, before it has set aside anything: a flock that
        # reads a pipe first (the interrupt ends it).
        tools = os.path.join(self.scratch, "tools")
        os.makedirs(tools)
        locking = os.path.join(self.scratch, "locking")
        with open(os.path.join(tools, "flock"), "w") as f:
            f.write(f"#!/bin/sh\n[ -e '{locking}' ] || {{ mkfifo '{locking}'; cat '{locking}'; }}\n"
                    f"exec {shutil.which('flock')} \"$@\"\n")
        os.chmod(os.path.join(tools, "flock"), 0o755)
        for folder in (target, os.path.join(self.scratch, "new")):
            with self.subTest(folder=folder):
                if os.path.exists(locking):
                    os.remove(locking)
                job = start(FAKE_QMXHOST="nodriver", QMX_ROAD_TARGET=folder,
                            PATH=tools + os.pathsep + os.environ["PATH"])
                wait_for(job, locking)
                os.killpg(job.pid, signal.SIGINT)
                out, err = job.communicate(timeout=60)
                self.assertEqual((job.returncode, out, err),
                                 (130, "", "road-job: interrupted (SIGINT) before the run started\n"))
        self.assertEqual(snapshot(data), previous)
        self.assertFalse(os.path.exists(os.path.join(self.scratch, "new")))

    def test_a_named_file_that_cannot_be_used_is_refused_in_one_line(self):
        target = os.path.join(self.scratch, "road")
        missing = os.path.join(self.scratch, "nothing.xml")
        folder = os.path.join(self.scratch, "afolder")
        os.makedirs(folder)
        for variable, path, why in (("QMX_ROAD_PROGRAM", missing, "does not exist"),
                                    ("QMX_ROAD_PROJECT", missing, "does not exist"),
                                    ("QMX_ROAD_PROJECT", folder, "is a folder, not a project file"),
                                    ("QMX_ROAD_PROGRAM", folder, "is a folder, not a prepared program text")):
            with self.subTest(variable=variable, why=why):
                status, out, err = self.run_job(target, **{variable: path})
                self.assertEqual((status, err), (2, f"road-stage: {variable} names {path}, which {why}\n"), out)
                self.assertFalse(os.path.exists(target))


if __name__ == "__main__":
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main()
