// How large a model the engine can search: N dining philosophers as an OOVM program
// (bench/data/philosophers_N.ovs, made by PhilosophersProgram), read, linked and set up, the
// initial state computed, and the whole state space explored breadth first with GotoState and
// GenerateSuccessors, as the searches do.
//
// Counters:
//   states/s        new states stored per second of the search
//   transitions/s   successors per second (new states and duplicates)
//   bytes/state     StateStoreBytes() / StoredRecordCount(): records, change arrays and the table
//   states          the states stored, the initial one included
//   store_states/s  the anchor, measured in the same process: the store-only philosophers of
//                   philosophers_store_search.h for the same N (states stored plus duplicates per
//                   second), which interpret nothing
//   ratio           states/s over store_states/s
//   cpu_states/s, cpu_transitions/s   the same per CPU second of the searching thread (on a busy
//                   machine the figures to set beside another program's CPU time)
// The search runs on one core; only the search loop is timed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "program_search.h"
#include "state_store.h"
#include "store_ops.h"

std::int64_t count_allocations() { return 0; }

#include "philosophers_store_search.h"

namespace {

struct SearchFigures {
    std::int64_t states = 0;
    std::int64_t transitions = 0;
    double seconds = 0;
    double cpuSeconds = 0;
    double bytesPerState = 0;
    bool ok = false;
};

SearchFigures search_program(const std::string& path) {
    SearchFigures f;
    ExploreProgramFile(path, QMX_INSTALL_DATA, 11111111, [&](std::int32_t root, double seconds, double cpuSeconds) {
        f.seconds = seconds;
        f.cpuSeconds = cpuSeconds;
        f.states = StoreOps::StoredRecordCount();
        f.transitions = StoreOps::NumNewStates() + StoreOps::NumDuplicateStates() - 1;
        f.bytesPerState = f.states > 0 ? static_cast<double>(StoreOps::StateStoreBytes()) / static_cast<double>(f.states) : 0;
        f.ok = root >= 0 && !StoreOps::StateStoreFull();
    });
    return f;
}

void BM_SearchPhilosophers(benchmark::State& state) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    const std::string path = std::string(QMX_BENCH_DATA) + "/philosophers_" + std::to_string(n) + ".ovs";
    SearchFigures f;
    for (auto _ : state) {
        f = search_program(path);
        state.SetIterationTime(f.seconds);
    }
    if (!f.ok) state.SkipWithError("the search did not complete (program, initial state or a full store)");
    const philosophers_store::Figures anchor = philosophers_store::Search(n, false);
    const double transitionsPerSecond = f.seconds > 0 ? static_cast<double>(f.transitions) / f.seconds : 0;
    const double storePerSecond = anchor.seconds > 0 ? static_cast<double>(anchor.visited) / anchor.seconds : 0;
    state.counters["states/s"] = f.seconds > 0 ? static_cast<double>(f.states) / f.seconds : 0;
    state.counters["transitions/s"] = transitionsPerSecond;
    state.counters["bytes/state"] = f.bytesPerState;
    state.counters["states"] = static_cast<double>(f.states);
    state.counters["store_states/s"] = storePerSecond;
    state.counters["ratio"] = storePerSecond > 0 ? state.counters["states/s"] / storePerSecond : 0;
    state.counters["cpu_states/s"] = f.cpuSeconds > 0 ? static_cast<double>(f.states) / f.cpuSeconds : 0;
    state.counters["cpu_transitions/s"] = f.cpuSeconds > 0 ? static_cast<double>(f.transitions) / f.cpuSeconds : 0;
}

BENCHMARK(BM_SearchPhilosophers)->Arg(5)->Arg(6)->Arg(7)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

/* ---- The searches of startTestGeneration ----
 *
 * BM_StartTestGeneration/<search type>/<N>: prepareTestGeneration on philosophers_N.ovs with a
 * goal that never holds, then startTestGeneration timed alone, breadth first (0) or depth first
 * (4), so that the whole space is searched. Counters as above; ratio is states/s over those of the
 * bare loop (ExploreBreadthFirst) measured in the same run. BM_StartTestGenerationSideChanges (below):
 * the same on a variant with a symbolic value and objects made and deleted.
 *
 * BM_SearchLoop/<strategy>: the loop alone on a synthetic expander (a tree of 1,000,000 states
 * whose expansion costs nothing): pairs taken per second. BM_SearchHeap: heap insertions and
 * removals per second.
 */

#include <filesystem>
#include <fstream>
#include <random>

#include "action_exports.h"
#include "engine_errors.h"
#include "engine_init.h"
#include "sarnol_options.h"
#include "search_strategies.h"
#include "win_clock.h"

namespace {

SearchFigures start_test_generation_on(const std::string& path, std::int32_t searchType) {
    SearchFigures f;
    char pattern[] = "/tmp/qmx_start_search_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock useClock(&clock);
    sarnol_options_reset();
    engine_working_dir_set(dir);
    engine_install_dir_set(QMX_INSTALL_DATA);
    initDll();
    std::ofstream(dir + "/goals.txt") << "fork0 = -1\n";
    sarnol_options.goalsFile = dir + "/goals.txt";
    // The engine writes its reports beside the program: the copy in the temporary folder keeps
    // them out of the source tree.
    const std::string program = dir + "/" + std::filesystem::path(path).filename().string();
    std::filesystem::copy_file(path, program);
    sarnol_options.ovsFile = program;
    sarnol_options.searchType = searchType;
    if (prepareTestGeneration() == 1) {
        const auto started = std::chrono::steady_clock::now();
        startTestGeneration();
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        f.states = StoreOps::StoredRecordCount();
        f.transitions = StoreOps::NumNewStates() + StoreOps::NumDuplicateStates() - 1;
        f.bytesPerState = f.states > 0 ? static_cast<double>(StoreOps::StateStoreBytes()) / static_cast<double>(f.states) : 0;
        f.ok = !StoreOps::StateStoreFull();
    }
    StoreOps::ResetAll();
    reset_program();
    sarnol_options_reset();
    std::filesystem::remove_all(dir);
    return f;
}

void BM_StartTestGeneration(benchmark::State& state) {
    const auto type = static_cast<std::int32_t>(state.range(0));
    const auto n = static_cast<std::int32_t>(state.range(1));
    const std::string path = std::string(QMX_BENCH_DATA) + "/philosophers_" + std::to_string(n) + ".ovs";
    SearchFigures f;
    for (auto _ : state) {
        f = start_test_generation_on(path, type);
        state.SetIterationTime(f.seconds);
    }
    if (!f.ok) state.SkipWithError("the preparation failed or the store is full");
    const SearchFigures bare = search_program(path);
    if (bare.states != f.states) state.SkipWithError("the search did not cover the space the bare loop covers");
    const double statesPerSecond = f.seconds > 0 ? static_cast<double>(f.states) / f.seconds : 0;
    const double barePerSecond = bare.seconds > 0 ? static_cast<double>(bare.states) / bare.seconds : 0;
    state.counters["states/s"] = statesPerSecond;
    state.counters["transitions/s"] = f.seconds > 0 ? static_cast<double>(f.transitions) / f.seconds : 0;
    state.counters["bytes/state"] = f.bytesPerState;
    state.counters["states"] = static_cast<double>(f.states);
    state.counters["bare_states/s"] = barePerSecond;
    state.counters["ratio"] = barePerSecond > 0 ? statesPerSecond / barePerSecond : 0;
}

BENCHMARK(BM_StartTestGeneration)
    ->ArgsProduct({{0, 4}, {5, 6, 7}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// BM_StartTestGenerationSideChanges/<search type>/<N>: the same searches on a variant of
// philosophers_N.ovs whose states carry changes beside their words: the set-up reads a symbolic
// input into a static (every state holds a symbolic value), and each philosopher makes an object
// once it holds both forks and deletes it at the next instruction (instance lists and allocator
// changes on those steps). Depth first against breadth first on it shows what the moves and the
// duplicate checks cost when the store has such changes.
std::string side_changes_program(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::string out;
    int locks = 0;
    while (std::getline(in, line)) {
        if (line.rfind("FCTBEGIN", 0) == 0) locks = 0;
        if (line == "OOVMSTARTED") out += "OOSYMBOLICI\nOOPUTSTATICI|input\n";
        if (line.rfind("VAR|NORM|STATIC|fork0|", 0) == 0) out += "VAR|NORM|STATIC|input|OOINT\n";
        out += line + "\n";
        if (line == "OOLOCK" && ++locks == 2) out += "OONEW|Fork\nOODEL\n";
    }
    return out;
}

void BM_StartTestGenerationSideChanges(benchmark::State& state) {
    const auto type = static_cast<std::int32_t>(state.range(0));
    const auto n = static_cast<std::int32_t>(state.range(1));
    char pattern[] = "/tmp/qmx_side_changes_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/philosophers_" + std::to_string(n) + ".ovs";
    std::ofstream(path) << side_changes_program(std::string(QMX_BENCH_DATA) + "/philosophers_" + std::to_string(n) + ".ovs");
    SearchFigures f;
    for (auto _ : state) {
        f = start_test_generation_on(path, type);
        state.SetIterationTime(f.seconds);
    }
    std::filesystem::remove_all(dir);
    if (!f.ok) state.SkipWithError("the preparation failed or the store is full");
    state.counters["states/s"] = f.seconds > 0 ? static_cast<double>(f.states) / f.seconds : 0;
    state.counters["transitions/s"] = f.seconds > 0 ? static_cast<double>(f.transitions) / f.seconds : 0;
    state.counters["bytes/state"] = f.bytesPerState;
    state.counters["states"] = static_cast<double>(f.states);
}

BENCHMARK(BM_StartTestGenerationSideChanges)
    ->ArgsProduct({{0, 4}, {5, 6}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A binary tree of kTreeStates states: state s has 2s + 1 and 2s + 2; one goal, never solved.
constexpr std::int32_t kTreeStates = 1000000;

class TreeExpander final : public SearchMachine {
public:
    std::int64_t expansions = 0;
    void Prepare(std::int32_t, const std::set<std::string>&) override { expansions = 0; }
    std::int32_t InitialState() override { return 0; }
    void Goto(std::int32_t, std::int32_t) override {}
    void Expand(std::int32_t s, std::vector<std::int32_t>& successors) override {
        ++expansions;
        values_.clear();
        for (std::int32_t x : {2 * s + 1, 2 * s + 2}) {
            if (x >= kTreeStates) continue;
            successors.push_back(x);
            values_.push_back(x % 7);
        }
    }
    const std::vector<std::int32_t>& HeuristicValues() override { return values_; }
    std::int32_t OpenGoals() override { return 1; }
    bool StoreFull() override { return false; }
    void ClearGoalStates() override {}
    bool IsGoalState(std::int32_t) override { return false; }

private:
    std::vector<std::int32_t> values_;
};

void BM_SearchLoop(benchmark::State& state) {
    const auto strategy = state.range(0);
    TreeExpander m;
    const std::set<std::string> goals = {"never"};
    for (auto _ : state) {
        switch (strategy) {
            case 0: search_bfs(m, kTreeStates, 0, goals); break;
            case 1: search_dfs(m, kTreeStates, 0, goals); break;
            case 2: search_random(m, kTreeStates, 0, goals); break;
            case 3: search_beam(m, kTreeStates, 0, goals, kTreeStates); break;
            default: search_heuristic(m, kTreeStates, 0, goals, "", 10); break;
        }
    }
    state.SetLabel(strategy == 0   ? "breadth first"
                   : strategy == 1 ? "depth first"
                   : strategy == 2 ? "random"
                   : strategy == 3 ? "random beam"
                                   : "heuristic");
    state.counters["pairs/s"] =
        benchmark::Counter(static_cast<double>(m.expansions), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SearchLoop)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void BM_SearchHeap(benchmark::State& state) {
    std::mt19937 random(11);
    std::vector<std::int32_t> priorities(100000);
    for (auto& p : priorities) p = static_cast<std::int32_t>(random() % 1000);
    SearchHeap heap;
    for (auto _ : state) {
        for (std::size_t k = 0; k < priorities.size(); ++k) heap.Insert({static_cast<std::int32_t>(k), 0, priorities[k]});
        while (!heap.Empty()) benchmark::DoNotOptimize(heap.RemoveMin());
    }
    state.counters["heap_ops/s"] = benchmark::Counter(2.0 * static_cast<double>(priorities.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_SearchHeap)->Unit(benchmark::kMillisecond);

}  // namespace

/* ---- The slope of a long search ----
 *
 * BM_SearchPhilosophersSlope/<N>: the philosophers program of PhilosophersProgram(N) searched to
 * its end as BM_SearchPhilosophers does, with the states stored per CPU second of the searching
 * thread taken at every kSlopeInterval stored states, to show whether storing slows as the store
 * grows. Eight philosophers store 73.6 M states and take about 6 GB and 20 CPU minutes, so the
 * benchmark is registered only when QMX_BENCH_SLOPE names N (bench/search_vs_spin.py --slope N
 * does that and prints the table). Each interval is printed on stderr as it ends: stored states,
 * states per CPU second of the interval, resident megabytes. Counters: states, the rate over the
 * whole search, the first and the last whole interval's rate, peak_mb (the process's peak resident
 * memory), base_mb (resident before the search: the program loaded, nothing stored),
 * bytes/state ((peak - base) / states) and store_bytes/state (StateStoreBytes() / states at the end).
 */

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "machine_setup.h"
#include "philosophers_program.h"

namespace {

constexpr std::int32_t kSlopeInterval = 1 << 22;

double resident_mb() {
    long pages = 0;
    long resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double peak_resident_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1e3;
}

void BM_SearchPhilosophersSlope(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/qmx_slope_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string path = dir + "/philosophers_" + std::to_string(n) + ".ovs";
    std::ofstream(path) << PhilosophersProgram(n);
    std::int64_t states = 0;
    double cpuSeconds = 0;
    double firstRate = 0;
    double lastRate = 0;
    double baseMb = 0;
    double storeBytes = 0;
    bool ok = false;
    for (auto _ : state) {
        engine_working_dir_set(dir);
        engine_install_dir_set(QMX_INSTALL_DATA);
        qmxwin::ManualClock clock;
        qmxwin::ScopedClock useClock(&clock);
        if (!machine_init() || !load_program({path})) break;
        StoreOps::ResetAll();
        StoreOps::PrepareSearch(11111111, 1, 1, 1, {});
        StoreOps::SetStateCounters(0, 0);
        const std::int32_t root = StoreOps::ComputeInitialState();
        baseMb = resident_mb();
        std::fprintf(stderr, "%12s %14s %10s\n", "states", "states/CPU s", "MB");
        std::deque<std::int32_t> queue;
        if (root >= 0) queue.push_back(root);
        std::int32_t current = root;
        std::vector<std::int32_t> successors;
        const double started = ThreadCpuSeconds();
        double intervalStarted = started;
        std::int64_t next = kSlopeInterval;
        while (!queue.empty()) {
            const std::int32_t s = queue.front();
            queue.pop_front();
            if (s != current) StoreOps::GotoState(current, s);
            current = s;
            successors.clear();
            StoreOps::GenerateSuccessors(s, successors);
            queue.insert(queue.end(), successors.begin(), successors.end());
            if (StoreOps::StoredRecordCount() >= next) {
                const double now = ThreadCpuSeconds();
                lastRate = static_cast<double>(kSlopeInterval) / (now - intervalStarted);
                if (firstRate == 0) firstRate = lastRate;
                std::fprintf(stderr, "%12lld %14.0f %10.0f\n", static_cast<long long>(next), lastRate, resident_mb());
                intervalStarted = now;
                next += kSlopeInterval;
            }
        }
        cpuSeconds = ThreadCpuSeconds() - started;
        states = StoreOps::StoredRecordCount();
        storeBytes = static_cast<double>(StoreOps::StateStoreBytes());
        ok = root >= 0 && !StoreOps::StateStoreFull();
        if (current != root) StoreOps::GotoState(current, root);
        StoreOps::ResetAll();
        reset_program();
        engine_working_dir_set("");
    }
    std::filesystem::remove_all(dir);
    if (!ok) state.SkipWithError("the search did not complete (program, initial state or a full store)");
    const double peakMb = peak_resident_mb();
    state.counters["states"] = static_cast<double>(states);
    state.counters["cpu_states/s"] = cpuSeconds > 0 ? static_cast<double>(states) / cpuSeconds : 0;
    state.counters["first_interval/s"] = firstRate;
    state.counters["last_interval/s"] = lastRate;
    state.counters["peak_mb"] = peakMb;
    state.counters["base_mb"] = baseMb;
    state.counters["bytes/state"] = states > 0 ? (peakMb - baseMb) * 1e6 / static_cast<double>(states) : 0;
    state.counters["store_bytes/state"] = states > 0 ? storeBytes / static_cast<double>(states) : 0;
}

const bool slope_registered = [] {
    const char* n = std::getenv("QMX_BENCH_SLOPE");
    if (n == nullptr || std::atoi(n) <= 0) return false;
    benchmark::RegisterBenchmark("BM_SearchPhilosophersSlope", BM_SearchPhilosophersSlope)
        ->Arg(std::atoi(n))
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    return true;
}();

}  // namespace
