// What the interface observation adds to a call while a trace is replayed: the set lookup of a
// call that crosses no interface (most calls), the MC and MR steps of an observed member call with
// three integer arguments, its call text alone, and the concrete trace line of a return step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "interp_test_support.h"
#include "machine_state.h"
#include "observe_ops.h"
#include "trace_observation.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;
namespace to = trace_observation;

constexpr std::int32_t kObject = TestMachine::kHeapStart;
constexpr std::int32_t kFrame = 6000;

// A Sensor object (class index 1, instance 1) and a call record of Sensor::set(int, int, int) on
// it from a free function, its frame at kFrame.
struct Fixture {
    TestMachine machine;
    OOVMSourceFunction callee{"OOINT||Sensor::set||OOINT||OOINT||OOINT", 1};
    OOVMSourceFunction other{"OOINT||Sensor::get||OOVOID", 1};
    CallRecord record;

    Fixture() {
        S::NextClassIndex = 2;
        S::ViewPositions = {0, 0};
        S::classNameMap[1] = "Sensor";
        I::CreateRunTables({false, true}, 1);
        I::classInstances[1][0] = 1;
        I::classInstances[1][1] = kObject;
        I::memory[kObject] = 1;
        record.function = &callee;
        for (std::int32_t j = 0; j < 4; ++j) record.localAddresses.push_back(kFrame + j);
        I::memory[kFrame] = kObject;
        I::memory[kFrame + 1] = 40;
        I::memory[kFrame + 2] = -7;
        I::memory[kFrame + 3] = 123456;
        record.frame[0] = kFrame + 4;
        record.frame[1] = kFrame + 5;
        record.frame[2] = kFrame + 6;
        I::sp = kFrame + 7;
        I::memory[I::sp] = 99;
        ObserveOps::interfaceFunctions = {&callee};
        ObserveOps::providedFunctions[1] = {&callee};
    }
    ~Fixture() {
        ObserveOps::interfaceFunctions.clear();
        ObserveOps::providedFunctions.clear();
        I::traceSteps.clear();
    }
};

void BM_UnobservedCall(benchmark::State& state) {
    Fixture f;
    f.record.function = &f.other;
    for (auto _ : state) {
        to::ObserveCall(f.record, true, kObject);
        benchmark::DoNotOptimize(f.record.frame[to::kStepEmitted]);
    }
}
BENCHMARK(BM_UnobservedCall);

void BM_ObservedCallAndReturn(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) {
        to::ObserveCall(f.record, true, kObject);
        to::ObserveReturn(f.record);
        if (I::traceSteps.size() > 4096) I::traceSteps.clear();
    }
}
BENCHMARK(BM_ObservedCallAndReturn);

void BM_CallToText(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(ObserveOps::CallToText(f.record));
}
BENCHMARK(BM_CallToText);

void BM_FormatTraceStep(benchmark::State& state) {
    const KnownValueMap values{{"I1", "4"}, {"I2", "17"}};
    const std::string step = "MR|drive|Sensor[1]|Sensor::set(40,(I1+2),123456)|(I2*3)";
    for (auto _ : state) benchmark::DoNotOptimize(ObserveOps::FormatTraceStep(step, values));
}
BENCHMARK(BM_FormatTraceStep);

}  // namespace
