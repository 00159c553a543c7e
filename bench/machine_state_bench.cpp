// Benchmark of the machine set-up on the shipped layout: making the memory and its parallel arrays
// (zeroed) and writing the thread slots, as the engine's initialisation does once.

#include "machine_state.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_CreateMachineArrays(benchmark::State& state) {
    if (!machine_layout_init(std::string(QMX_INSTALL_DATA) + "/conf.ovm").empty()) {
        state.SkipWithError("the shipped layout does not check");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(OOVMInterpreter::CreateMachineArrays());
        OOVMInterpreter::InitThreadSlots();
        benchmark::ClobberMemory();
    }
    state.counters["words"] = OOVMMEMORYSIZE;
    state.counters["bytes_per_word"] =
        static_cast<double>(2 * sizeof(std::int32_t) + sizeof(std::int32_t) + 2 * sizeof(SmiExpr*));
    OOVMInterpreter::ReleaseMachineArrays();
}
BENCHMARK(BM_CreateMachineArrays)->Unit(benchmark::kMillisecond);

}  // namespace
