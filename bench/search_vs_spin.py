#!/usr/bin/env python3
"""Breadth-first search speed and memory of the engine beside an explicit-state model checker.

The engine side is search_philosophers_bench (BM_SearchPhilosophers/N: the philosophers program of
bench/data); the other side is Debian's "spin" (a measuring tool only: apt-get install spin) on
the same loop (bench/philosophers.pml), breadth first, full state storage, no reduction, its hash
table sized to the space. The two interleave at different granularity, so the pairs compare runs
of comparable state counts: engine N 5 (82 K states), 6 (794 K), 7 (7.6 M) beside spin N 10
(154 K), 11 (510 K), 13. Both sides are timed in CPU seconds of the search (the engine: its
searching thread; spin: the pan process), so a busy machine slows both alike; the runs alternate.

Usage: bench/search_vs_spin.py [--build build/default] [--bench PATH] [--pairs 5:10,6:11,7:13] [--repeat 1]
       bench/search_vs_spin.py [--bench PATH] --slope 8
Pin it to a core to measure (taskset -c 3 bench/search_vs_spin.py ...).

--slope N runs the engine alone on N philosophers to the end of their space
(BM_SearchPhilosophersSlope/N) and prints, for every 4,194,304 states stored, the states stored per
CPU second of that interval and the resident memory, then the peak, and how fast the last whole
interval stores beside the second (for eight: 67-71 M beside 4.2-8.4 M; the first interval is that
of a store still in the caches). Eight philosophers store 73.6 M states: about 3-5 CPU minutes and
3.1 GB; run one at a time. Late in the search it waits on memory, so a shared host's load moves
the intervals by a quarter from run to run: compare two binaries (--bench names one copied aside)
in alternated runs, more than one of each.
"""
import argparse
import json
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_measured(cmd, cwd=None):
    """Runs cmd; its output, CPU seconds and peak resident KB."""
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0:
        sys.exit("%s failed (%d):\n%s" % (cmd[0], proc.returncode, out[-2000:]))
    return out, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def build_pan(n, work):
    folder = os.path.join(work, "spin%d" % n)
    os.makedirs(folder, exist_ok=True)
    shutil.copy(os.path.join(ROOT, "bench", "philosophers.pml"), folder)
    subprocess.run(["spin", "-DN=%d" % n, "-a", "philosophers.pml"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["gcc", "-O2", "-DNOREDUCE", "-DBFS", "-DMEMLIM=64000", "-o", "pan", "pan.c"], cwd=folder,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return folder


def spin_run(folder, slots_log2):
    out, cpu, rss = run_measured(["./pan", "-E", "-m100000000", "-w%d" % slots_log2], cwd=folder)
    states = int(re.search(r"(\d+) states, stored", out).group(1))
    transitions = int(re.search(r"(\d+) transitions", out).group(1))
    memory = float(re.search(r"([\d.]+)\s+total actual memory usage", out).group(1))
    return {"states": states, "transitions": transitions, "cpu": cpu, "rss_kb": rss, "memory_mb": memory}


def engine_run(bench, n):
    out, _, rss = run_measured([bench, "--benchmark_filter=BM_SearchPhilosophers/%d/" % n,
                                "--benchmark_format=json"])
    data = json.loads(out[out.index("{"):])
    b = data["benchmarks"][0]
    if b.get("error_occurred"):
        sys.exit("engine: " + b.get("error_message", "error"))
    return {"states": b["states"], "states_per_cpu": b["cpu_states/s"], "transitions_per_cpu": b["cpu_transitions/s"],
            "bytes_per_state": b["bytes/state"], "rss_kb": rss}


def slope_run(bench, n):
    env = dict(os.environ, QMX_BENCH_SLOPE=str(n))
    proc = subprocess.Popen([bench, "--benchmark_filter=BM_SearchPhilosophersSlope/%d/" % n, "--benchmark_format=json"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    # The intervals come on stderr as they end: stored states, states per CPU second, MB.
    rates = []
    for line in proc.stderr:
        sys.stdout.write(line)
        sys.stdout.flush()
        fields = line.split()
        if len(fields) == 3 and all(f.replace(".", "", 1).isdigit() for f in fields):
            rates.append(float(fields[1]))
    out = proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed:\n%s" % (bench, out[-2000:]))
    b = json.loads(out[out.index("{"):])["benchmarks"][0]
    if b.get("error_occurred"):
        sys.exit("engine: " + b.get("error_message", "error"))
    print("states %d  states/CPU s %.0f  first interval %.0f  last interval %.0f  (last/first %.2f)" %
          (b["states"], b["cpu_states/s"], b["first_interval/s"], b["last_interval/s"],
           b["last_interval/s"] / b["first_interval/s"] if b["first_interval/s"] > 0 else 0))
    if len(rates) >= 3:
        print("last whole interval beside the second: %.0f / %.0f = %.2f" % (rates[-1], rates[1], rates[-1] / rates[1]))
    print("peak %.0f MB (ru_maxrss %.0f MB)  before the search %.0f MB  bytes/state over that %.1f  (the store's count %.1f)" %
          (b["peak_mb"], usage.ru_maxrss / 1e3, b["base_mb"], b["bytes/state"], b["store_bytes/state"]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    parser.add_argument("--bench", help="the engine's benchmark binary (default: the build's search_philosophers_bench)")
    parser.add_argument("--pairs", default="5:10,6:11,7:13")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--slope", type=int, default=0, help="N: the engine alone on N philosophers, per interval")
    args = parser.parse_args()
    bench = args.bench or os.path.join(args.build, "bench", "search_philosophers_bench")
    if not os.access(bench, os.X_OK):
        sys.exit("no %s: build the benchmarks first" % bench)
    if args.slope > 0:
        slope_run(bench, args.slope)
        return
    if shutil.which("spin") is None:
        sys.exit("spin is not installed (apt-get install spin): it is the other side of the comparison")
    pairs = [tuple(int(x) for x in p.split(":")) for p in args.pairs.split(",")]
    print("engine N  states      spin N  states      states/CPU s engine  spin  ratio   transitions/CPU s engine  spin  ratio"
          "   bytes/state engine (store)  spin (total memory)")
    with tempfile.TemporaryDirectory(prefix="search_vs_spin_") as work:
        for engine_n, spin_n in pairs:
            folder = build_pan(spin_n, work)
            engine_runs, spin_runs = [], []
            slots_log2 = 20
            for _ in range(args.repeat):
                engine_runs.append(engine_run(bench, engine_n))
                r = spin_run(folder, slots_log2)
                wanted = max(20, math.ceil(math.log2(2 * r["states"])))
                if wanted != slots_log2:
                    slots_log2 = wanted
                    r = spin_run(folder, slots_log2)
                spin_runs.append(r)
            e_states = statistics.median(x["states_per_cpu"] for x in engine_runs)
            e_trans = statistics.median(x["transitions_per_cpu"] for x in engine_runs)
            s_states = statistics.median(x["states"] / x["cpu"] for x in spin_runs)
            s_trans = statistics.median(x["transitions"] / x["cpu"] for x in spin_runs)
            e_bytes = engine_runs[-1]["bytes_per_state"]
            s_bytes = spin_runs[-1]["memory_mb"] * 1e6 / spin_runs[-1]["states"]
            print("%8d  %-10d  %6d  %-10d  %18.0f %7.0f %6.2f  %23.0f %7.0f %6.2f   %25.1f  %19.1f" %
                  (engine_n, engine_runs[-1]["states"], spin_n, spin_runs[-1]["states"], e_states, s_states,
                   e_states / s_states, e_trans, s_trans, e_trans / s_trans, e_bytes, s_bytes))
            sys.stdout.flush()


if __name__ == "__main__":
    main()
