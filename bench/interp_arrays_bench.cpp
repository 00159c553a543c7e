// Array element reads and writes per second with their bound checks, beside the same loop with
// plain local accesses in their place. Each pass of both loops runs 21 instructions: the loop
// test, an index i & 1023, two accesses and the increment; the array loop reads a[idx] into a
// local and writes it back, the local loop puts a local load and add and a local store in place of
// each access. Argument: where the array lies (0 a heap array with its descriptor, 1 an array in
// the frame, 2 a raw block), which decides the bound check that runs.
#include <benchmark/benchmark.h>

#include <string>

#include "OOVMSourceInfo.h"
#include "exec_ops.h"
#include "interp_handlers.h"
#include "interp_test_support.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

constexpr std::int32_t kPasses = 40000;  // 840001 instructions: below the livelock limit
constexpr std::int32_t kLength = 1024;

// Locals from fp: 0 i, 1 the array base, 2 the value, 3 the index, 4 scratch.
std::int32_t build_loop(TestMachine& m, bool arrays) {
    const std::int32_t loop = m.Add(OOLOADI, 0);
    m.Add(OOCONSTI, kPasses);
    m.Add(OOIFLI);
    const std::int32_t exit = m.Add(OOJMPZERO, 0);
    m.Add(OOLOADI, 0);
    m.Add(OOCONSTI, kLength - 1);
    m.Add(OOBITANDI);
    m.Add(OOSTOREI, 3);
    m.Add(OOLOADI, 1);
    m.Add(OOLOADI, 3);
    m.Add(arrays ? OOGETARRAYI : OOADDI);
    m.Add(OOSTOREI, 2);
    m.Add(OOLOADI, 2);
    m.Add(OOLOADI, 1);
    if (arrays) {
        m.Add(OOLOADI, 3);
        m.Add(OOPUTARRAYI);
    } else {
        m.Add(OOADDI);
        m.Add(OOSTOREI, 4);
    }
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

// The array of kLength ints the loop works on; returns its base.
std::int32_t place_array(std::int32_t where) {
    const std::int32_t s = TestMachine::kStackStart;
    if (where == 1) return s + 10;  // above the locals; the loop's operand words go on top of it
    if (where == 2) {
        const std::int32_t h = TestMachine::kHeapStart + 2000;
        I::memory[h] = kLength;
        for (std::int32_t k = 1; k <= kLength; ++k) I::blockWordNumber[static_cast<std::size_t>(h + k)] = k;
        return h + 1;
    }
    const std::int32_t a = TestMachine::kHeapStart + 100;
    I::arrayDescriptors[a] = S::DescriptorNumber({1, 1, kLength});
    for (std::int32_t k = 1; k < kLength; ++k) I::arrayDescriptors[a + k] = 1;
    return a;
}

void run(benchmark::State& state, bool arrays) {
    TestMachine m(200000);
    S::TypeSize = {0, 1};
    S::TypeCount = 1;
    I::CreateRunTables({false}, 1);
    const std::int32_t end = build_loop(m, arrays);
    const std::int32_t base = place_array(static_cast<std::int32_t>(state.range(0)));
    // A frame array lies below the operand stack, as in a real frame.
    const std::int32_t top = state.range(0) == 1 ? base + kLength : TestMachine::kStackStart + 4;
    std::int64_t executed = 0;
    std::int64_t accesses = 0;
    for (auto _ : state) {
        const std::int32_t s = TestMachine::kStackStart;
        m.StartThread(0, 0);
        for (std::int32_t k = 0; k < 5; ++k) I::memory[s + k] = 0;
        I::memory[s + 1] = base;
        I::sp = top;
        I::ThreadWord(0, OOVMSTACKPOINTEROFFSET) = I::sp;
        AddressMap::Clear();
        const std::int64_t before = I::microSteps.load();
        ExecOps::RunToNextChoice();
        executed += I::microSteps.load() - before;
        accesses += 2 * kPasses;
        if (I::pc != end || I::memory[TestMachine::kErrorPos] != 0) {
            state.SkipWithError(("the loop did not run to its end: pc " + std::to_string(I::pc) + ", error " +
                                 std::to_string(I::memory[TestMachine::kErrorPos])).c_str());
            break;
        }
    }
    state.SetItemsProcessed(accesses);
    state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(executed), benchmark::Counter::kIsRate);
}

void BM_ArrayAccessLoop(benchmark::State& state) { run(state, true); }
void BM_LocalAccessLoop(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_ArrayAccessLoop)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LocalAccessLoop)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
