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

#include <cstdint>
#include <string>

#include "machine_state.h"
#include "program_search.h"
#include "state_store.h"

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
    ExploreProgramFile(path, QMX_INSTALL_DATA, 11111111, [&](std::int32_t root, double seconds) {
        f.seconds = seconds;
        f.states = I::StoredRecordCount();
        f.transitions = I::NumNewStates() + I::NumDuplicateStates() - 1;
        f.bytesPerState = f.states > 0 ? static_cast<double>(I::StateStoreBytes()) / static_cast<double>(f.states) : 0;
        f.ok = root >= 0 && !I::StateStoreFull();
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
}

BENCHMARK(BM_SearchPhilosophers)->Arg(5)->Arg(6)->Arg(7)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
