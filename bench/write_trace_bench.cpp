// WriteTrace on a run of 200 symbolic inputs whose path condition falls into dependency clusters of
// 1 to 5 constraints (sizes in turn), with one call step per input in the trace.
//   WriteTrace/cold  the solution cache is emptied before every call: every cluster is solved.
//   WriteTrace/warm  the cache is kept: every cluster is answered from it, as for the traces of a
//                    model that share their clusters.
// Target: warm at least 5 times faster than cold.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "linsolve.h"
#include "machine_state.h"
#include "symlib.h"
#include "trace_writer.h"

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

}  // namespace
