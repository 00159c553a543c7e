// Instructions per second of RunToNextChoice on a compute-bound program that exercises the
// concrete handlers, and what one OONEW costs: engine heap allocations and fresh OOVM heap words.
//
// Per loop pass: OONEW of a 4-word object, a field store, a virtual call through the object's
// base part that reads a field, a recursive sum(10) (11 calls and returns), local arithmetic and
// OODEL of the object; the next pass's OONEW reuses the deleted object's address.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "exec_ops.h"
#include "interp_handlers.h"
#include "interp_test_support.h"

// Every engine heap allocation is counted.
#include "counted_new.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

constexpr std::int32_t kPasses = 20000;

// Classes Base (1) and Derived (2, with its Base part as view 3); types 1 OOINT, 2 Base, 3 Derived.
void define_classes() {
    S::NextClassIndex = 4;
    S::ClassCount = 2;
    S::ViewPositions = {0, 0, 0, 1};
    S::ViewMemberOffsets = {{}, {1}, {2, 3}, {2}};
    S::ShortClassIndices = {0, 1, 2, 1};
    S::TypecastNumbers = {{}, {-1, 1, 2, 3}, {-1, 1, 2, 3}, {}};
    S::TypecastOffsets = {{}, {0, 0, -1, -1}, {0, 1, 0, 1}, {0, 1, 0, 1}};
    S::ClassTypeIndex = {0, 2, 3, 3};
    S::TypeSize = {0, 1, 2, 4};
    S::TypeClassIndex = {-1, -1, 1, 2};
    S::TypeInitialImage = {{}, {}, {1, 0}, {2, 3, 0, 0}};
    S::TypeArrayDescriptors = {{}, {}, {}, {}};
    S::TypeCount = 3;
}

struct Program {
    std::vector<std::unique_ptr<OOVMSourceFunction>> functions;
    std::int32_t end = 0;

    std::int32_t Function(TestMachine& m, std::int32_t p, std::int32_t q, std::int32_t r, std::int32_t cls) {
        const auto f = static_cast<std::int32_t>(functions.size()) + 1;
        functions.push_back(std::make_unique<OOVMSourceFunction>("OOINT||f||OOVOID", cls > 0));
        const auto n = static_cast<std::size_t>(f) + 2;
        S::functionsByIndex.resize(n, nullptr);
        for (auto* t : {&S::StartPcTable, &S::FunctionKindTable, &S::ParamWordsTable, &S::LocalWordsTable,
                        &S::ReturnWordsTable, &S::ClassIndexTable}) {
            t->resize(n, 0);
        }
        S::LocalHeaderImages.resize(n);
        S::functionsByIndex[static_cast<std::size_t>(f)] = functions.back().get();
        S::StartPcTable[static_cast<std::size_t>(f)] = m.NextPc();
        S::ParamWordsTable[static_cast<std::size_t>(f)] = p;
        S::LocalWordsTable[static_cast<std::size_t>(f)] = q;
        S::ReturnWordsTable[static_cast<std::size_t>(f)] = r;
        S::ClassIndexTable[static_cast<std::size_t>(f)] = cls;
        return f;
    }

    // Main's locals: 0 the pass counter, 1 the accumulator, 2 the object.
    void Build(TestMachine& m) {
        const std::int32_t loop = m.Add(OOLOADI, 0);
        m.Add(OOCONSTI, kPasses);
        m.Add(OOIFLI);
        const std::int32_t exit = m.Add(OOJMPZERO, 0);
        m.Add(OONEW, 3);
        m.Add(OOSTOREI, 2);
        m.Add(OOCONSTI, 7);
        m.Add(OOLOADI, 2);
        m.Add(OOPUTI, 1, 2);
        m.Add(OOLOADI, 2);
        m.Add(OOCASTREF, 2);
        const std::int32_t vcall = m.Add(OOCALLVIRTUAL, 0, 0);
        m.Add(OOCONSTI, 10);
        const std::int32_t call = m.Add(OOCALLSTATIC, 0);
        m.Add(OOADDI);
        m.Add(OOLOADI, 1);
        m.Add(OOADDI);
        m.Add(OOSTOREI, 1);
        m.Add(OOLOADI, 2);
        m.Add(OODEL);
        m.Add(OOLOADI, 0);
        m.Add(OOCONSTI, 1);
        m.Add(OOADDI);
        m.Add(OOSTOREI, 0);
        const std::int32_t back = m.Add(OOJMP, 0);
        m.At(back).i = loop - back;
        end = m.Add(OONONDETI);
        m.At(exit).i = end - exit;
        // get(): the Derived object's y, reached through the base part.
        const std::int32_t get = Function(m, 1, 0, 1, 2);
        m.Add(OOLOADI, 0);
        m.Add(OOGETI, 1);
        m.Add(OORETI, 1);
        m.At(vcall).i2 = get;
        S::VirtualFunctionTables = {{}, {get}, {get}, {get}};
        // sum(n) = n == 0 ? 0 : n + sum(n - 1)
        const std::int32_t sum = Function(m, 1, 0, 1, -1);
        m.At(call).i = sum;
        m.Add(OOLOADI, 0);
        m.Add(OOJMPNZERO, 3);
        m.Add(OOCONSTI, 0);
        m.Add(OORETI, 1);
        m.Add(OOLOADI, 0);
        m.Add(OOLOADI, 0);
        m.Add(OOCONSTI, 1);
        m.Add(OOSUBI);
        m.Add(OOCALLSTATIC, sum);
        m.Add(OOADDI);
        m.Add(OORETI, 1);
        m.Load();
    }
};

void reset_run() {
    const std::int32_t s = TestMachine::kStackStart;
    for (std::int32_t a = s; a < s + 200; ++a) I::memory[a] = 0;
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = 0;
    I::ThreadWord(0, OOVMSTACKPOINTEROFFSET) = s + 3;
    I::ThreadWord(0, OOVMFRAMEPOINTEROFFSET) = s + 1;
    I::ThreadWord(0, OOVMTHREADSTATUSOFFSET) = ThreadStatus::RUNNING;
    ExecOps::SwitchToThread(0);
}

void BM_ConcreteHandlers(benchmark::State& state) {
    TestMachine m(200000);
    OOVMDISABLELLE = 1;  // one run executes the whole program
    define_classes();
    Program program;
    program.Build(m);
    I::CreateRunTables({false, true, true, true}, 3);
    I::heapTop = TestMachine::kHeapStart + 100;
    I::searching = 1;  // as in a search: no call records
    I::trackThreadRegisters = I::trackStackWrites = I::trackHeapWrites = 1;
    std::int64_t instructions = 0;
    long allocations = 0;
    std::int64_t freshWords = 0;
    std::int64_t runs = 0;
    for (auto _ : state) {
        reset_run();
        AddressMap::Clear();
        const std::int32_t top = I::heapTop;
        const std::int64_t before = count_allocations();
        I::microSteps.store(0);
        ExecOps::RunToNextChoice();
        allocations += count_allocations() - before;
        freshWords += I::heapTop - top;
        instructions += I::microSteps.load();
        ++runs;
        if (I::pc != program.end || I::memory[TestMachine::kErrorPos] != 0) {
            state.SkipWithError("the program did not run to its end");
            break;
        }
    }
    state.SetItemsProcessed(instructions);
    state.counters["instructions_per_run"] = static_cast<double>(instructions) / static_cast<double>(std::max<std::int64_t>(runs, 1));
    const double news = static_cast<double>(runs) * kPasses;
    state.counters["engine_allocations_per_OONEW"] = static_cast<double>(allocations) / news;
    state.counters["fresh_heap_words_per_OONEW"] = static_cast<double>(freshWords) / news;
    OOVMDISABLELLE = 0;
}
BENCHMARK(BM_ConcreteHandlers)->Unit(benchmark::kMillisecond);

}  // namespace
