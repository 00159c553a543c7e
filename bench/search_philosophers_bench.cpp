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
// The search runs on one core; only the search loop is timed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "engine_errors.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "state_store.h"
#include "win_clock.h"

std::int64_t count_allocations() { return 0; }

#include "philosophers_store_search.h"

namespace {

using I = OOVMInterpreter;

struct SearchFigures {
    std::int64_t states = 0;
    std::int64_t transitions = 0;
    double seconds = 0;
    double bytesPerState = 0;
    bool ok = false;
};

SearchFigures search_program(const std::string& path) {
    SearchFigures f;
    char pattern[] = "/tmp/qmx_search_bench_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    engine_working_dir_set(dir);
    engine_install_dir_set(QMX_INSTALL_DATA);
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock useClock(&clock);
    if (machine_init() && load_program({path})) {
        I::ResetAll();
        I::PrepareSearch(11111111, 1, 1, 1, {});
        I::SetStateCounters(0, 0);
        const std::int32_t root = I::ComputeInitialState();
        std::deque<std::int32_t> queue;
        if (root >= 0) queue.push_back(root);
        std::int32_t current = root;
        std::vector<std::int32_t> successors;
        const auto started = std::chrono::steady_clock::now();
        while (!queue.empty()) {
            const std::int32_t s = queue.front();
            queue.pop_front();
            if (s != current) I::GotoState(current, s);
            current = s;
            successors.clear();
            I::GenerateSuccessors(s, successors);
            queue.insert(queue.end(), successors.begin(), successors.end());
        }
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        f.states = I::StoredRecordCount();
        f.transitions = I::NumNewStates() + I::NumDuplicateStates() - 1;
        f.bytesPerState = f.states > 0 ? static_cast<double>(I::StateStoreBytes()) / static_cast<double>(f.states) : 0;
        f.ok = root >= 0 && !I::StateStoreFull();
    }
    I::ResetAll();
    reset_program();
    engine_working_dir_set("");
    std::filesystem::remove_all(dir);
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
}

BENCHMARK(BM_SearchPhilosophers)->Arg(5)->Arg(6)->Arg(7)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
