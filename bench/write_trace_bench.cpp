// WriteTrace on a run of 200 symbolic inputs whose path condition falls into dependency clusters of
// 1 to 5 constraints (sizes in turn), with one call step per input in the trace.
//   WriteTrace/cold  the solution cache is emptied before every call: every cluster is solved.
//   WriteTrace/warm  the cache is kept: every cluster is answered from it, as for the traces of a
//                    model that share their clusters.
// Target: warm at least 5 times faster than cold.
//
// Trace minimisation of a result file of 1,000 solved goals whose traces have 20 to 200 lines (a
// shared start-up, then steps of a few kinds; a third of them repeat or cut short an earlier one).
//   MinimizeTraces/dup     duplicate removal;   MinimizeTraces/prefix  prefix removal.
// Each iteration also reads the 1,000 trace files once, line by line, and the counter
// ratio_to_reading is the minimisation's time over that reading time, in the same run.
// Target: ratio_to_reading at most 3.
//
// dump_results over the 50 solved goals of a program whose start-up runs 22,500 instructions (a
// counting loop) before its thread raises a counter by a choice of 0 or 1: goal "cond = k" is
// solved k steps deep. Per goal:
//   DumpResults/restore  the dump itself: the first replay starts the program and saves the
//                        starting state, every later one restores it.
//   DumpResults/start    the same replays, each after a full reset and a start of the program (as
//                        error goals are replayed).
// Target: restore at least 3 times faster per goal than start. The resets' waits run on a manual
// clock, so they take no time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine_errors.h"
#include "engine_init.h"
#include "linsolve.h"
#include "machine_state.h"
#include "read_line.h"
#include "result_dump.h"
#include "result_files.h"
#include "sarnol_options.h"
#include "search_strategies.h"
#include "store_ops.h"
#include "symlib.h"
#include "test_preparation.h"
#include "trace_minimisation.h"
#include "trace_writer.h"
#include "win_clock.h"

namespace {

using I = OOVMInterpreter;

constexpr int kInputs = 200;

// The constraints of a cluster of c constraints over the inputs from x on (k a constant of the
// cluster); returns the number of inputs it uses.
int cluster(int c, int x, int k, std::vector<std::string>& out) {
    const auto v = [&](int i) { return "I" + std::to_string(x + i); };
    const std::string a = std::to_string(k);
    switch (c) {
        case 1: out.push_back(v(0) + " > " + a); return 1;
        case 2:
            out.push_back(v(0) + " > " + a);
            out.push_back(v(0) + " < " + std::to_string(k + 5));
            return 1;
        case 3:
            out.push_back(v(0) + " + " + v(1) + " > " + a);
            out.push_back(v(0) + " < " + std::to_string(k + 10));
            out.push_back(v(1) + " > 2");
            return 2;
        case 4:
            out.push_back(v(0) + " + " + v(1) + " > " + a);
            out.push_back(v(0) + " < " + std::to_string(k + 10));
            out.push_back(v(1) + " > 2");
            out.push_back(v(1) + " < " + std::to_string(k + 50));
            return 2;
        default:
            out.push_back(v(0) + " + " + v(1) + " > " + a);
            out.push_back(v(0) + " < " + std::to_string(k + 10));
            out.push_back(v(1) + " > 2");
            out.push_back(v(2) + " = " + v(1) + " - 1");
            out.push_back(v(2) + " + " + v(0) + " < " + std::to_string(3 * k + 200));
            return 3;
    }
}

struct Run {
    std::string file;

    Run() {
        I::symtab = symlib_symtab_read(QMX_INSTALL_DATA "/symtab");
        I::ResetSymbolicTables();
        I::generatedIntVariableCount = 0;
        for (int i = 0; i < kInputs; ++i) I::NewSymbolicIntVariable();
        I::pathCondition = smi_expr_parse("true", 1, I::symtab);
        std::vector<std::string> constraints;
        int x = 1;
        for (int c = 1; x <= kInputs; c = c % 5 + 1) {
            if (x + 2 > kInputs && c > 2) {
                c = 1;
            }
            x += cluster(c, x, 10 + x % 37, constraints);
        }
        for (const std::string& c : constraints) I::ConjoinPathCondition(smi_expr_parse(c.c_str(), 1, I::symtab));
        for (int i = 1; i <= kInputs; ++i) {
            const std::string name = "I" + std::to_string(i);
            I::symbolicInputs.push_back(symlib_symtab_lookup(I::symtab, name.c_str()));
            I::traceSteps.push_back("MC|Env[1]|Unit[1]|input(" + name + ")");
        }
        // The file in memory where the system has such a folder: the figures are the writer's, not
        // the disk's (on a disk, closing the file adds its write latency to both cases).
        char path[] = "/dev/shm/write_trace_bench_XXXXXX";
        char fallback[] = "/tmp/write_trace_bench_XXXXXX";
        int fd = mkstemp(path);
        file = path;
        if (fd < 0) {
            fd = mkstemp(fallback);
            file = fallback;
        }
        if (fd >= 0) close(fd);
    }
    ~Run() { std::remove(file.c_str()); }
};

void BM_WriteTrace(benchmark::State& state) {
    static Run run;
    const bool warm = state.range(0) == 1;
    trace_solution_cache_clear();
    WriteTrace(run.file);  // the warm case starts warm, the cold one is emptied again below
    const TraceSolveCounts before = trace_solve_counts();
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            trace_solution_cache_clear();
            state.ResumeTiming();
        }
        WriteTrace(run.file);
    }
    const TraceSolveCounts after = trace_solve_counts();
    const double n = static_cast<double>(state.iterations());
    state.counters["solver_calls_per_trace"] = static_cast<double>(after.solverCalls - before.solverCalls) / n;
    state.counters["cache_hits_per_trace"] = static_cast<double>(after.cacheHits - before.cacheHits) / n;
    state.SetItemsProcessed(state.iterations() * kInputs);
    state.SetLabel(warm ? "warm" : "cold");
}
BENCHMARK(BM_WriteTrace)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr int kTraces = 1000;

// The result file and the trace files in a folder of their own (in memory where there is one).
struct TraceFolder {
    std::string dir;
    std::vector<std::string> traceFiles;

    TraceFolder() {
        char path[] = "/dev/shm/min_traces_bench_XXXXXX";
        char fallback[] = "/tmp/min_traces_bench_XXXXXX";
        const char* made = mkdtemp(path);
        dir = made != nullptr ? made : mkdtemp(fallback);
        std::mt19937 random(11);
        std::vector<std::vector<std::string>> traces;
        std::string result;
        for (int k = 0; k < kTraces; ++k) {
            std::vector<std::string> lines;
            if (k > 0 && random() % 3 == 0) {
                // A repeat of an earlier trace, or its beginning (20 lines at least).
                const std::vector<std::string>& earlier = traces[random() % traces.size()];
                const std::size_t n = random() % 2 == 0 ? earlier.size() : 20 + random() % (earlier.size() - 19);
                lines.assign(earlier.begin(), earlier.begin() + static_cast<std::ptrdiff_t>(n));
            } else {
                const std::size_t n = 20 + random() % 181;
                for (std::size_t i = 0; i < 10; ++i) lines.push_back("MC|Env[1]|Setup[1]|init(" + std::to_string(i) + ")");
                while (lines.size() < n) {
                    const unsigned v = random() % 50;
                    switch (random() % 3) {
                        case 0: lines.push_back("ES|Env[1]|Unit[1]|evInput(int$" + std::to_string(v) + ")"); break;
                        case 1: lines.push_back("MC|Unit[1]|Gate[2]|open(" + std::to_string(v) + ")"); break;
                        default: lines.push_back("MR|Unit[1]|Gate[2]|open(" + std::to_string(v) + ")|1"); break;
                    }
                }
            }
            const std::string trace = dir + "/T_" + std::to_string(k) + ".txt";
            std::FILE* f = std::fopen(trace.c_str(), "w");
            for (const std::string& line : lines) std::fprintf(f, "%s\n", line.c_str());
            std::fputs("END\n", f);
            std::fclose(f);
            traceFiles.push_back(trace);
            traces.push_back(std::move(lines));
            result += "cond = " + std::to_string(k) + "\n" + dir + "/G_" + std::to_string(k) + ".txt\n" + trace + "\n";
        }
        std::FILE* f = std::fopen((dir + "/result.txt").c_str(), "w");
        std::fputs((result + "END\n").c_str(), f);
        std::fclose(f);
    }
    ~TraceFolder() { std::filesystem::remove_all(dir); }

    // Every trace file read once, as the minimisation reads it.
    std::size_t read_all() const {
        std::size_t lines = 0;
        for (const std::string& name : traceFiles) {
            std::FILE* f = std::fopen(name.c_str(), "r");
            std::vector<std::string> trace;
            for (std::string line = read_line(f); line != "END"; line = read_line(f)) trace.push_back(std::move(line));
            std::fclose(f);
            lines += trace.size();
        }
        return lines;
    }
};

void BM_MinimizeTraces(benchmark::State& state) {
    static TraceFolder folder;
    const bool prefixes = state.range(0) == 1;
    sarnol_options.resultFile = folder.dir + "/result.txt";
    sarnol_options.minTraces = prefixes;
    sarnol_options.rmDupTraces = !prefixes;
    using Clock = std::chrono::steady_clock;
    double reading = 0;
    double minimising = 0;
    std::size_t lines = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        lines = folder.read_all();
        reading += std::chrono::duration<double>(Clock::now() - t).count();
        t = Clock::now();
        minimize_traces();
        const double d = std::chrono::duration<double>(Clock::now() - t).count();
        minimising += d;
        state.SetIterationTime(d);
    }
    state.counters["ratio_to_reading"] = minimising / reading;
    state.counters["trace_lines"] = static_cast<double>(lines);
    state.SetLabel(prefixes ? "prefix" : "dup");
}
BENCHMARK(BM_MinimizeTraces)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

constexpr int kGoals = 50;

const char kWarmUpProgram[] =
    "//\n"
    "CLASSBEGIN|Counter\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n"
    "VAR|NORM|STATIC|cond|OOINT\nVAR|NORM|STATIC|i|OOINT\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||Counter::run||OOVOID\n"
    "OOLABEL|step\nOOGETSTATICI|cond\nOOCONSTI|2\nOONONDETI\nOOADDI\nOOPUTSTATICI|cond\nOOJMP|step\n"
    "OORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OOLABEL|warm\nOOGETSTATICI|i\nOOCONSTI|1\nOOADDI\nOOPUTSTATICI|i\n"
    "OOGETSTATICI|i\nOOCONSTI|2500\nOOIFLI\nOOJMPZERO|done\nOOJMP|warm\nOOLABEL|done\n"
    "OONEW|Counter\nOOTHREADNEW|Counter|OOVOID||run||OOVOID\nOOTHREADSTART\n"
    "OOVMSTARTED\nOORET\nFCTEND\nEND\n";

struct DumpFixture {
    std::string dir;
    qmxwin::ManualClock clock;
    std::set<std::string> goals;

    DumpFixture() {
        char pattern[] = "/tmp/dump_results_bench_XXXXXX";
        dir = mkdtemp(pattern);
        const std::string install = dir + "/install";
        std::filesystem::create_directories(install);
        for (const char* f : {"conf.ovm", "symtab"}) {
            std::filesystem::copy_file(std::string(QMX_INSTALL_DATA) + "/" + f, install + "/" + f);
        }
        std::ofstream(install + "/omvex.ovs") << "//\nFCTBEGIN|NORM|STATIC|OOVOID||omvexIdle||OOVOID\nOORET\nFCTEND\nEND\n";
        std::ofstream(dir + "/p.ovs") << kWarmUpProgram;
        qmxwin::set_clock(&clock);
        engine_working_dir_set(dir);
        engine_install_dir_set(install);
        initDll();
        sarnol_options.ovsFile = dir + "/p.ovs";
        sarnol_result_file_set((dir + "/TestVectors.QMX").c_str());
        for (int k = 1; k <= kGoals; ++k) goals.insert("cond = " + std::to_string(k));
    }
    ~DumpFixture() { std::filesystem::remove_all(dir); }

    // A search that solves the 50 goals; the dump's result file then names their goal files.
    void Search() {
        prepare_test_generation();
        search_bfs(kGoals + 1, 1000, goals);
    }
};

// The solved goals' replays as error goals are replayed: reset, start, steps, trace.
void replay_each_from_a_start(const std::string& resultFile) {
    std::FILE* in = std::fopen(resultFile.c_str(), "r");
    if (in == nullptr) return;
    while (read_line(in) != "END") {
        const std::string goalFile = read_line(in);
        const std::string traceFile = read_line(in);
        std::FILE* goal = std::fopen(goalFile.c_str(), "r");
        if (goal == nullptr) continue;
        StoreOps::ResetAll();
        StoreOps::StartTraceRun();
        for (std::string line = read_line(goal); line != "END"; line = read_line(goal)) {
            const GoalFileStep step = goal_file_step(line);
            StoreOps::StepThread(step.thread, step.value);
        }
        std::fclose(goal);
        WriteTrace(traceFile);
    }
    std::fclose(in);
}

void BM_DumpResults(benchmark::State& state) {
    static DumpFixture fixture;
    const bool restore = state.range(0) == 0;
    std::int64_t replays = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.Search();
        if (!restore) WriteResults();
        state.ResumeTiming();
        if (restore) {
            dump_results();
            replays += last_dump_totals().runs;
        } else {
            replay_each_from_a_start(sarnol_options.resultFile.str());
            replays += kGoals;
        }
    }
    if (replays != state.iterations() * kGoals) state.SkipWithError("not every goal was replayed");
    state.SetItemsProcessed(replays);
    state.SetLabel(restore ? "restore" : "start");
}
BENCHMARK(BM_DumpResults)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
