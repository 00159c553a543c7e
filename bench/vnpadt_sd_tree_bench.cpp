// The expansion of an SD instance over three levels of shared diagrams: the top diagram refers
// fan-out times to one middle diagram, which refers fan-out times to one leaf diagram; every
// diagram has a message to each of two test components before each occurrence, the leaf eight.
// The tree has fan-out + fan-out^2 nodes. Each iteration expands a fresh SD instance (made and
// deleted outside the timing), so the time per tree location and node shows whether the walk
// costs more than its output.
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace VNPADT;
using VNPADT::testing::TestModelBuilder;

struct Scenario {
    TestModelBuilder builder;
    VNPRhapPackage* package = builder.addPackage(builder.project(), "P");
    VNPTestContext* context = builder.addTestContext(package, "Ctx");
    VNPTestComponentClass* a = builder.addTestComponentClass(package, "A");
    VNPTestComponentClass* b = builder.addTestComponentClass(package, "B");
    VNPTestCase* testCase = builder.addTestCase(context, "TC");
    VNPTestCaseBehaviorSD* behavior = CreateVNPTestCaseBehaviorSD(testCase);

    Scenario() {
        builder.addPart(context, "itsA", a);
        builder.addPart(context, "itsB", b);
    }

    VNPSD* diagram(const std::string& name) {
        VNPSD* sd = CreateVNPSD(package, false);
        sd->setName(name);
        VNPSDInstLine* lineA = CreateVNPSDInstLine(sd);
        lineA->setName("Ctx.itsA");
        lineA->setItsVNPClass(a);
        VNPSDInstLine* lineB = CreateVNPSDInstLine(sd);
        lineB->setName("Ctx.itsB");
        lineB->setItsVNPClass(b);
        return sd;
    }
    static void message(VNPSD* sd) {
        std::vector<VNPSDInstLine*>& lines = sd->getItsVNPSDInstLine();
        for (int i = 0; i < 2; ++i) {
            VNPSDMessage* m = CreateVNPSDMessage(sd);
            VNPSDLocation* from = CreateVNPSDLocation(sd);
            from->setItsVNPSDInstLine(lines[1 - i]);
            VNPSDLocation* to = CreateVNPSDLocation(sd);
            to->setItsVNPSDInstLine(lines[i]);
            m->setItsVNPSDLocationFrom(from);
            m->setItsVNPSDLocationTo(to);
        }
    }
    static void refer(VNPSD* sd, VNPSD* referenced, std::int64_t times) {
        for (std::int64_t i = 0; i < times; ++i) {
            message(sd);
            VNPSDInteractionOccurrence* occurrence = CreateVNPSDInteractionOccurrence(sd);
            occurrence->setItsReferencedSD(referenced);
            occurrence->setRefId("r" + std::to_string(i));
            occurrence->setItsVNPSDLocationBegin(CreateVNPSDLocation(sd));
        }
    }
};

void BM_ExpandThreeLevelsOfSharedDiagrams(benchmark::State& state) {
    const std::int64_t fanOut = state.range(0);
    Scenario scenario;
    VNPSD* top = scenario.diagram("Top");
    VNPSD* middle = scenario.diagram("Middle");
    VNPSD* leaf = scenario.diagram("Leaf");
    scenario.refer(top, middle, fanOut);
    scenario.refer(middle, leaf, fanOut);
    for (int i = 0; i < 4; ++i)
        Scenario::message(leaf);
    std::int64_t output = 0;
    for (auto _ : state) {
        state.PauseTiming();
        VNPSDInstance* instance = CreateVNPSDInstance(scenario.behavior);
        instance->setItsVNPSD(top);
        state.ResumeTiming();
        bool assigned = false;
        benchmark::DoNotOptimize(instance->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(&assigned, nullptr));
        state.PauseTiming();
        output = 0;
        for (VNPLifeline* lifeline : instance->getItsVNPLifeline())
            output = static_cast<std::int64_t>(lifeline->getItsVNPLocationInIOTN().size()) + output;
        scenario.behavior->deleteItsVNPSDInstance(instance);
        state.ResumeTiming();
    }
    const std::int64_t nodes = fanOut + fanOut * fanOut;
    state.counters["tree_locations"] = static_cast<double>(output);
    state.counters["nodes"] = static_cast<double>(nodes);
    state.SetItemsProcessed(state.iterations() * (output + nodes));
}
BENCHMARK(BM_ExpandThreeLevelsOfSharedDiagrams)->Arg(2)->Arg(8)->Arg(16);

// Deleting the expanded SD instance: every tree location leaves the lists of its node, SD
// location and class record.
void BM_DeleteExpandedSDInstance(benchmark::State& state) {
    const std::int64_t fanOut = state.range(0);
    Scenario scenario;
    VNPSD* top = scenario.diagram("Top");
    VNPSD* middle = scenario.diagram("Middle");
    VNPSD* leaf = scenario.diagram("Leaf");
    scenario.refer(top, middle, fanOut);
    scenario.refer(middle, leaf, fanOut);
    for (int i = 0; i < 4; ++i)
        Scenario::message(leaf);
    for (auto _ : state) {
        state.PauseTiming();
        VNPSDInstance* instance = CreateVNPSDInstance(scenario.behavior);
        instance->setItsVNPSD(top);
        instance->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(nullptr, nullptr);
        state.ResumeTiming();
        scenario.behavior->deleteItsVNPSDInstance(instance);
    }
}
BENCHMARK(BM_DeleteExpandedSDInstance)->Arg(2)->Arg(8)->Arg(16);

} // namespace
