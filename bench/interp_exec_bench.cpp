// Instructions per second of RunToNextChoice: the dispatch loop with its per-instruction
// bookkeeping on compute-bound programs (a loop of pseudo instructions that runs until the
// livelock limit ends the run, and a counting loop over locals, arithmetic and a field).
#include <benchmark/benchmark.h>

#include <string>

#include "exec_ops.h"
#include "interp_handlers.h"
#include "interp_test_support.h"

namespace {

using I = OOVMInterpreter;

// The counting loop: locals, arithmetic, a field read and write of one object, a compare and the
// jumps. Runs kPasses passes and stops on the choice after the loop.
constexpr std::int32_t kPasses = 40000;  // 840001 instructions: below the livelock limit

// Class 1 (member 0 at word 1, after the class word); type 1 OOINT, type 2 the class.
void define_class() {
    using S = OOVMSourceInfo;
    S::NextClassIndex = 2;
    S::ClassCount = 1;
    S::ViewPositions = {0, 0};
    S::ViewMemberOffsets = {{}, {1}};
    S::ShortClassIndices = {0, 1};
    S::TypecastNumbers = {{}, {-1, 1}};
    S::TypecastOffsets = {{}, {0, 0}};
    S::ClassTypeIndex = {0, 2};
    S::TypeSize = {0, 1, 2};
    S::TypeClassIndex = {-1, -1, 1};
    S::TypeInitialImage = {{}, {}, {1, 0}};
    S::TypeArrayDescriptors = {{}, {}, {}};
    S::TypeCount = 2;
}

// Locals from fp: 0 the counter, 1 the sum, 2 the object. Per pass: sum += i; o.y = o.y * 3 + 1;
// i += 1.
std::int32_t build_counting_loop(TestMachine& m) {
    const std::int32_t loop = m.Add(OOLOADI, 0);
    m.Add(OOCONSTI, kPasses);
    m.Add(OOIFLI);
    const std::int32_t exit = m.Add(OOJMPZERO, 0);
    m.Add(OOLOADI, 1);
    m.Add(OOLOADI, 0);
    m.Add(OOADDI);
    m.Add(OOSTOREI, 1);
    m.Add(OOLOADI, 2);
    m.Add(OOGETI, 0);
    m.Add(OOCONSTI, 3);
    m.Add(OOMULI);
    m.Add(OOCONSTI, 1);
    m.Add(OOADDI);
    m.Add(OOLOADI, 2);
    m.Add(OOPUTI, 0, 1);
    m.Add(OOLOADI, 0);
    m.Add(OOCONSTI, 1);
    m.Add(OOADDI);
    m.Add(OOSTOREI, 0);
    const std::int32_t back = m.Add(OOJMP, 0);
    m.At(back).i = loop - back;
    const std::int32_t end = m.Add(OONONDETI);
    m.At(exit).i = end - exit;
    m.Load();
    return end;
}

// Runs the installed program from pc 0 to the end of one run per iteration and reports the
// instructions executed.
void run_loop(benchmark::State& state, TestMachine& m) {
    m.Load();
    std::int64_t executed = 0;
    for (auto _ : state) {
        I::memory[TestMachine::kErrorPos] = 0;
        m.StartThread(0, 0);
        const std::int64_t before = I::microSteps.load();
        ExecOps::RunToNextChoice();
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

// The counting loop, outside a search (argument 0: no change tracking) and as in a search
// (argument 1: the three tracking switches on, the change set emptied before every run).
void BM_RunToNextChoice_CountingLoop(benchmark::State& state) {
    TestMachine m(200000);
    define_class();
    const std::int32_t end = build_counting_loop(m);
    const std::int32_t object = TestMachine::kHeapStart + 10;
    const std::int32_t tracking = static_cast<std::int32_t>(state.range(0));
    I::searching = tracking;
    I::trackThreadRegisters = I::trackStackWrites = I::trackHeapWrites = tracking;
    std::int64_t executed = 0;
    for (auto _ : state) {
        const std::int32_t s = TestMachine::kStackStart;
        m.StartThread(0, 0);
        I::memory[s] = 0;
        I::memory[s + 1] = 0;
        I::memory[s + 2] = object;
        I::sp = s + 2;
        I::ThreadWord(0, OOVMSTACKPOINTEROFFSET) = I::sp;
        I::memory[object] = 1;
        I::memory[object + 1] = 0;
        AddressMap::Clear();
        const std::int64_t before = I::microSteps.load();
        ExecOps::RunToNextChoice();
        executed += I::microSteps.load() - before;
        if (I::pc != end || I::memory[TestMachine::kErrorPos] != 0) {
            state.SkipWithError(("the loop did not run to its end: pc " + std::to_string(I::pc) + ", error " +
                                 std::to_string(I::memory[TestMachine::kErrorPos])).c_str());
            break;
        }
    }
    state.SetItemsProcessed(executed);
}
BENCHMARK(BM_RunToNextChoice_CountingLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
