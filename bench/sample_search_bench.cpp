// The engine end to end on the bundled door sample (examples/sample): prepareTestGeneration with
// the library programs of the staged install folder, then a breadth-first search of the whole
// state space (its one goal never holds), timed alone; the result writers are switched off so
// that only the search is measured.
//
// Counters:
//   states        the states stored, the initial one included
//   states/s      states stored per second of the search
//   bytes/state   StateStoreBytes() / StoredRecordCount(): records, change arrays and the table
//   solver%       the share of the search's time spent in constraint solving (the solver's own
//                 profiling total)
//   instructions  the instructions the search executed
//   instr/s       instructions per second of the search; divided into the rate of
//                 bench/interp_exec_bench (BM_RunToNextChoice_CountingLoop/1, the run loop alone
//                 with change tracking) it gives how much slower the search is than its loop
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "action_exports.h"
#include "engine_errors.h"
#include "engine_init.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "sarnol_options.h"
#include "search_dispatch.h"
#include "state_store.h"
#include "store_ops.h"
#include "win_clock.h"

namespace {

using I = OOVMInterpreter;

struct Figures {
    double seconds = 0;
    std::int64_t states = 0;
    double bytesPerState = 0;
    double solverSeconds = 0;
    std::int64_t instructions = 0;
    bool ok = false;
};

Figures search_sample() {
    Figures f;
    char pattern[] = "/tmp/qmx_sample_search_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock useClock(&clock);
    sarnol_options_reset();
    engine_working_dir_set(dir);
    engine_install_dir_set(QMX_STAGED_INSTALL);
    initDll();
    std::filesystem::copy_file(QMX_SAMPLE_PROGRAM, dir + "/Door.cpp.ovs");
    std::filesystem::copy_file(std::string(QMX_SAMPLE_DIR) + "/ProvidedInterface.QMX", dir + "/ProvidedInterface.QMX");
    std::ofstream(dir + "/goals.txt") << "cond = 77\n";
    sarnol_options.goalsFile = dir + "/goals.txt";
    sarnol_options.ovsFile = dir + "/Door.cpp.ovs";
    sarnol_options.inputFile = dir + "/ProvidedInterface.QMX";
    const SearchResultWriters writers = search_result_writers;
    search_result_writers = SearchResultWriters{};
    if (prepareTestGeneration() == 1) {
        const auto started = std::chrono::steady_clock::now();
        startTestGeneration();
        f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        f.states = StoreOps::StoredRecordCount();
        f.bytesPerState = f.states > 0 ? static_cast<double>(StoreOps::StateStoreBytes()) / static_cast<double>(f.states) : 0;
        f.solverSeconds = static_cast<double>(I::symbolicProfile.constraintSolvingTicks) / CLOCKS_PER_SEC;
        f.instructions = I::microSteps.load();
        f.ok = !StoreOps::StateStoreFull() && StoreOps::errorStates.empty();
    }
    search_result_writers = writers;
    StoreOps::ResetAll();
    reset_program();
    sarnol_options_reset();
    std::filesystem::remove_all(dir);
    return f;
}

void BM_SampleBreadthFirstSearch(benchmark::State& state) {
    Figures f;
    for (auto _ : state) {
        f = search_sample();
        state.SetIterationTime(f.seconds);
    }
    if (!f.ok) state.SkipWithError("the preparation failed, the store is full or the search met an error");
    state.counters["states"] = static_cast<double>(f.states);
    state.counters["states/s"] = f.seconds > 0 ? static_cast<double>(f.states) / f.seconds : 0;
    state.counters["bytes/state"] = f.bytesPerState;
    state.counters["solver%"] = f.seconds > 0 ? 100.0 * f.solverSeconds / f.seconds : 0;
    state.counters["instructions"] = static_cast<double>(f.instructions);
    state.counters["instr/s"] = f.seconds > 0 ? static_cast<double>(f.instructions) / f.seconds : 0;
}
BENCHMARK(BM_SampleBreadthFirstSearch)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
