// The relevance analysis over generated call graphs (a chain, a binary tree and a chain with back
// edges that close cycles) of 1,000 and 10,000 functions, each writing one member, beside linking
// the same program. Run one shape and size at a time (--benchmark_filter) to read its peak memory
// from the counter maxrss_MB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "env_program_analysis.h"
#include "marker_codes.h"

namespace {

const std::string kFolder = "/tmp/qmx_env_relevance_bench";

// Must stay below kFolder: statics of one file are destroyed in reverse order, so the path still
// exists when this destructor uses it.
struct FolderCleanup {
    ~FolderCleanup() { std::filesystem::remove_all(kFolder); }
} cleanup;

enum Shape { Chain = 0, Tree = 1, Cycles = 2 };

// Definitions and calls both take their text from here, so a call names its target exactly. fn(42)
// gives OOVOID||f000042||OOVOID.
std::string fn(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "f%06d", i);
    return std::string("OOVOID||") + name + "||OOVOID";
}

std::string write_program(int shape, int n) {
    std::filesystem::create_directories(kFolder);
    std::string text = "// generated call graph\nCLASSBEGIN|A\nVAR|NORM|MEMBER|x|OOINT\nCLASSEND\n";
    for (int i = 0; i < n; ++i) {
        text += "FCTBEGIN|NORM|STATIC|" + fn(i) + "\n";
        // Drops calls to functions past the end, so the last function of a chain and the leaves of
        // the tree call nothing.
        const auto call = [&](int j) {
            if (j < n) text += "OOCALLSTATIC|" + fn(j) + "\n";
        };
        if (shape == Chain) call(i + 1);
        if (shape == Tree) {
            // Numbered like a binary heap: function 0 calls 1 and 2, function 1 calls 3 and 4.
            call(2 * i + 1);
            call(2 * i + 2);
        }
        if (shape == Cycles) {
            call(i + 1);
            // The modulus keeps the target at or below i, so the edge leads back. For i = 19 it is
            // 133 % 20 = 13, which closes the cycle 13 to 19; since 7i leaves i - 6 modulo i + 1,
            // each back edge closes a cycle of seven functions.
            if (i % 10 == 9) call((i * 7) % (i + 1));
        }
        text += "OOCONSTI|0\nOOCONSTI|0\nOOPUTI|A|x\nOORET\nFCTEND\n";
    }
    text += "END\n";
    const std::string path = kFolder + "/program" + std::to_string(shape) + "_" + std::to_string(n) + ".ovs";
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return path;
}

// The program and the errors are global, so both are emptied before reading, and linking comes
// last because it works on what was read.
void load(const std::string& path) {
    OOVMSourceInfo::Reset();
    errorcontainer_clear();
    OOVMSourceInfo::SOURCEFILEREADER(path);
    OOVMSourceInfo::Link();
}

// On Linux ru_maxrss is in kilobytes and is the peak of the whole process. It never falls, so a
// later benchmark in the same run also reports the peak of an earlier one.
double maxrss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::create_directories(kFolder);
    engine_working_dir_set(kFolder);
    init_marker_codes();
}

void BM_Link(benchmark::State& state) {
    prepare();
    const std::string path = write_program(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // Each iteration needs a freshly read, unlinked program; reading it is kept out of the
        // timing so that only Link counts.
        state.PauseTiming();
        OOVMSourceInfo::Reset();
        errorcontainer_clear();
        OOVMSourceInfo::SOURCEFILEREADER(path);
        state.ResumeTiming();
        OOVMSourceInfo::Link();
    }
    state.counters["maxrss_MB"] = maxrss_mb();
}

// Reads and links once, then repeats the analysis over the same linked program. The memory counter
// is taken before the cleanup.
void BM_Relevance(benchmark::State& state) {
    prepare();
    load(write_program(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
    for (auto _ : state) env_compute_relevance();
    state.counters["maxrss_MB"] = maxrss_mb();
    OOVMSourceInfo::Reset();
    env_compute_relevance();  // releases the tables
}

// Gives six runs, each of the three shapes at both sizes. The argument order matters: range(0) is
// the shape and range(1) the number of functions.
void shapes(benchmark::internal::Benchmark* b) {
    for (int shape : {Chain, Tree, Cycles})
        for (int n : {1000, 10000}) b->Args({shape, n});
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Link)->Apply(shapes);
BENCHMARK(BM_Relevance)->Apply(shapes);

}  // namespace

BENCHMARK_MAIN();
