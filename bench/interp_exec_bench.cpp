// Instructions per second of RunToNextChoice: the dispatch loop with its per-instruction
// bookkeeping on a compute-bound program that runs until the livelock limit ends the run.
#include <benchmark/benchmark.h>

#include "interp_handlers.h"
#include "interp_test_support.h"

namespace {

using I = OOVMInterpreter;

// Runs the installed program from pc 0 to the end of one run per iteration and reports the
// instructions executed.
void run_loop(benchmark::State& state, TestMachine& m) {
    m.Load();
    std::int64_t executed = 0;
    for (auto _ : state) {
        I::memory[TestMachine::kErrorPos] = 0;
        m.StartThread(0, 0);
        const std::int64_t before = I::microSteps.load();
        I::RunToNextChoice();
        executed += I::microSteps.load() - before;
    }
    state.SetItemsProcessed(executed);
}

// The loop of pseudo instructions and the absolute jump: dispatch and completion alone.
void BM_RunToNextChoice_PseudoLoop(benchmark::State& state) {
    TestMachine m;
    m.Add(OONOP);
    m.Add(OOLABEL);
    m.Add(OOPRAGMA, 1);
    m.Add(OOGOTO, 0);
    I::trackThreadRegisters = static_cast<std::int32_t>(state.range(0));
    run_loop(state, m);
}
BENCHMARK(BM_RunToNextChoice_PseudoLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
