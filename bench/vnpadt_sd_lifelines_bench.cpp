// The lifeline walk of an SD instance over layered diagrams: each layer has one instance line and
// refers twice to the next layer. A walk that entered a shared diagram once per path would visit
// 2^layers diagrams; the walk enters each diagram once, so its time grows with the layers. Each
// iteration makes a fresh SD instance, walks both passes and deletes the instance.
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace VNPADT;
using VNPADT::testing::TestModelBuilder;

void BM_LifelineWalkLayeredDiagrams(benchmark::State& state) {
    const std::int64_t layers = state.range(0);
    TestModelBuilder builder;
    VNPRhapPackage* package = builder.addPackage(builder.project(), "P");
    VNPTestContext* context = builder.addTestContext(package, "Ctx");
    VNPTestCase* testCase = builder.addTestCase(context, "TC");
    VNPTestCaseBehaviorSD* behavior = CreateVNPTestCaseBehaviorSD(testCase);
    VNPClass* plain = builder.addSUTClass(package, "Plain");
    std::vector<VNPSD*> diagrams;
    for (std::int64_t i = 0; i < layers; ++i) {
        const std::string name = "its" + std::to_string(i);
        builder.addPart(context, name, plain);
        VNPSD* sd = CreateVNPSD(package, false);
        VNPSDInstLine* line = CreateVNPSDInstLine(sd);
        line->setName("Ctx." + name);
        line->setItsVNPClass(plain);
        diagrams.push_back(sd);
    }
    for (std::int64_t i = 0; i + 1 < layers; ++i) {
        for (int twice = 0; twice < 2; ++twice) {
            VNPSDInteractionOccurrence* occurrence = CreateVNPSDInteractionOccurrence(diagrams[i]);
            occurrence->setItsReferencedSD(diagrams[i + 1]);
            occurrence->setItsVNPSDLocationBegin(CreateVNPSDLocation(diagrams[i]));
        }
    }
    for (auto _ : state) {
        VNPSDInstance* instance = CreateVNPSDInstance(behavior);
        benchmark::DoNotOptimize(instance->createLifelinesForSD(diagrams.front(), true));
        benchmark::DoNotOptimize(instance->createLifelinesForSD(diagrams.front(), false));
        if (instance->getItsVNPLifeline().size() != static_cast<std::size_t>(layers))
            state.SkipWithError("one lifeline per layer expected");
        behavior->deleteItsVNPSDInstance(instance);
    }
    state.SetComplexityN(layers);
}
BENCHMARK(BM_LifelineWalkLayeredDiagrams)->Arg(20)->Arg(200);

} // namespace
