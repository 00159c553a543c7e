// The getters that the driver's timer polls while a search runs: each should cost about one
// relaxed atomic load (the first benchmark), as they run against the worker's counters.
#include <atomic>
#include <cstdint>

#include <benchmark/benchmark.h>

#include "search_exports.h"

namespace {

std::atomic<std::int32_t> counter{0};

void BM_RelaxedAtomicLoad(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(counter.load(std::memory_order_relaxed));
}
BENCHMARK(BM_RelaxedAtomicLoad);

template <std::int32_t (*Getter)()>
void BM_Getter(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Getter());
}
BENCHMARK_TEMPLATE(BM_Getter, getNumReachedStates)->Name("getNumReachedStates");
BENCHMARK_TEMPLATE(BM_Getter, getNumSolvedTestGoals)->Name("getNumSolvedTestGoals");
BENCHMARK_TEMPLATE(BM_Getter, getMaxReachedSearchDepth)->Name("getMaxReachedSearchDepth");
BENCHMARK_TEMPLATE(BM_Getter, getNumReachedMicroStates)->Name("getNumReachedMicroStates");
BENCHMARK_TEMPLATE(BM_Getter, get_lininsolver)->Name("get_lininsolver");
BENCHMARK_TEMPLATE(BM_Getter, get_linnumalarmcalled)->Name("get_linnumalarmcalled");

}  // namespace
