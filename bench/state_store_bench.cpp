// Benchmark of the visited-state store on a generated state space: the store-only dining
// philosophers of philosophers_store_search.h. The memory is the shipped layout's size (2,000,000
// words).
//
// The same search is run twice: with StoreSuccessorState, and with StoreSuccessorStateQuick, after
// which the search moves back itself.
//
// Counters: states/s (stored plus duplicates found, per second of the search), new states, heap
// allocations inside the store's calls per 1000 states visited (new record blocks and change-array
// chunks: hashing, probing and comparing allocate nothing), the bytes a stored state takes (record
// plus its change triples; the table adds 4 bytes per slot, 44 MB for the searches' 11111111 slots
// whatever the number of states).

#include "state_store.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

// Every operator new of the program is counted, so that the search shows what the store allocates.
#include "counted_new.h"

#include "philosophers_store_search.h"

namespace {

void search(benchmark::State& state, bool quick) {
    const auto n = static_cast<std::int32_t>(state.range(0));
    philosophers_store::Figures f;
    std::int64_t visited = 0;
    double seconds = 0;
    std::int64_t allocations = 0;
    for (auto _ : state) {
        const std::int64_t before = philosophers_store::store_allocations;
        f = philosophers_store::Search(n, quick);
        allocations += philosophers_store::store_allocations - before;
        visited += f.visited;
        seconds += f.seconds;
        state.SetIterationTime(f.seconds);
    }
    state.counters["states/s"] = seconds > 0 ? static_cast<double>(visited) / seconds : 0.0;
    state.counters["new_states"] = static_cast<double>(f.newStates);
    state.counters["bytes/state"] = f.bytesPerState;
    // Heap allocations inside the store's calls per 1000 states visited.
    state.counters["allocs/1k_states"] =
        visited > 0 ? 1000.0 * static_cast<double>(allocations) / static_cast<double>(visited) : 0.0;
}

void BM_DiningPhilosophersSearch(benchmark::State& state) { search(state, false); }
void BM_DiningPhilosophersQuickSearch(benchmark::State& state) { search(state, true); }
BENCHMARK(BM_DiningPhilosophersSearch)->Arg(6)->Arg(10)->Arg(13)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiningPhilosophersQuickSearch)->Arg(6)->Arg(10)->Arg(13)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
