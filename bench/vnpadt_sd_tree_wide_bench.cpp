// The expansion of an SD instance whose top diagram refers n times to one shared diagram. The
// shared diagram holds two messages to a test component and one occurrence of an empty diagram, so
// the tree has 2n nodes and 2n tree locations, and the occurrence in the shared diagram gets n
// nodes. Each message end and each occurrence is met n times: a walk that costs more than its
// output (searching the growing node list of an occurrence, resolving a receiving end again)
// shows as a time per item that grows with n.
//
// Each iteration frees its tree outside the timing, and glibc then gives the heap top back to the
// system; the next expansion's page faults make large sizes erratic. For steady figures run with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=1000000000:glibc.malloc.top_pad=268435456.
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace VNPADT;
using VNPADT::testing::TestModelBuilder;

void BM_ExpandOneDiagramSharedManyTimes(benchmark::State& state) {
    const std::int64_t shares = state.range(0);
    TestModelBuilder builder;
    VNPRhapPackage* package = builder.addPackage(builder.project(), "P");
    VNPTestContext* context = builder.addTestContext(package, "Ctx");
    VNPTestComponentClass* a = builder.addTestComponentClass(package, "A");
    VNPSUTClass* s = builder.addSUTClass(package, "S");
    builder.addPart(context, "itsA", a);
    builder.addPart(context, "itsS", s);
    // Further lifelines, which a receiving end's resolution would look through.
    for (int i = 0; i < 30; ++i)
        builder.addPart(context, "itsS" + std::to_string(i), s);
    VNPTestCase* testCase = builder.addTestCase(context, "TC");
    VNPTestCaseBehaviorSD* behavior = CreateVNPTestCaseBehaviorSD(testCase);

    auto diagram = [&](const std::string& name) {
        VNPSD* sd = CreateVNPSD(package, false);
        sd->setName(name);
        return sd;
    };
    auto line = [](VNPSD* sd, const std::string& name, VNPClass* cls) {
        VNPSDInstLine* result = CreateVNPSDInstLine(sd);
        result->setName(name);
        result->setItsVNPClass(cls);
        return result;
    };
    auto occurrence = [](VNPSD* sd, VNPSD* referenced, const std::string& refId) {
        VNPSDInteractionOccurrence* result = CreateVNPSDInteractionOccurrence(sd);
        result->setItsReferencedSD(referenced);
        result->setRefId(refId);
        result->setItsVNPSDLocationBegin(CreateVNPSDLocation(sd));
    };
    VNPSD* top = diagram("Top");
    VNPSD* shared = diagram("Shared");
    VNPSD* empty = diagram("Empty");
    for (int i = 0; i < 30; ++i)
        line(top, "Ctx.itsS" + std::to_string(i), s);
    VNPSDInstLine* sender = line(shared, "Ctx.itsS", s);
    VNPSDInstLine* receiver = line(shared, "Ctx.itsA", a);
    for (int i = 0; i < 2; ++i) {
        VNPSDMessage* m = CreateVNPSDMessage(shared);
        VNPSDLocation* from = CreateVNPSDLocation(shared);
        from->setItsVNPSDInstLine(sender);
        VNPSDLocation* to = CreateVNPSDLocation(shared);
        to->setItsVNPSDInstLine(receiver);
        m->setItsVNPSDLocationFrom(from);
        m->setItsVNPSDLocationTo(to);
    }
    occurrence(shared, empty, "inner");
    for (std::int64_t i = 0; i < shares; ++i)
        occurrence(top, shared, "r" + std::to_string(i));
    const bool fails = state.range(1) != 0;
    if (fails) {
        // A last message whose observer instance names no lifeline: the expansion fails at the
        // end and takes back the whole tree.
        VNPSDMessage* m = CreateVNPSDMessage(top);
        VNPSDLocation* to = CreateVNPSDLocation(top);
        to->setItsVNPSDInstLine(line(top, "Ctx.itsA", a));
        m->setItsVNPSDLocationTo(to);
        m->setTag("GBSUT_ObserverInstance", "Ctx.itsNowhere");
    }

    for (auto _ : state) {
        state.PauseTiming();
        VNPSDInstance* instance = CreateVNPSDInstance(behavior);
        instance->setItsVNPSD(top);
        state.ResumeTiming();
        try {
            benchmark::DoNotOptimize(instance->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(nullptr, nullptr));
        } catch (const VNPADTInvalidGBSUT_ObserverInstanceException&) {
            if (!fails)
                throw;
        }
        state.PauseTiming();
        behavior->deleteItsVNPSDInstance(instance);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 4 * shares);  // 2n nodes and 2n tree locations
}
// The second argument makes the expansion fail at its end, so that it takes back all it made.
BENCHMARK(BM_ExpandOneDiagramSharedManyTimes)->ArgsProduct({{100, 1000, 8000}, {0, 1}});

} // namespace

namespace {

// The expansion of a diagram with n occurrences that have no reference ids yet: each gets the
// smallest free id of its diagram, so the expansion assigns n ids.
void BM_ExpandAssigningReferenceIds(benchmark::State& state) {
    const std::int64_t count = state.range(0);
    TestModelBuilder builder;
    VNPRhapPackage* package = builder.addPackage(builder.project(), "P");
    VNPTestContext* context = builder.addTestContext(package, "Ctx");
    VNPTestCase* testCase = builder.addTestCase(context, "TC");
    VNPTestCaseBehaviorSD* behavior = CreateVNPTestCaseBehaviorSD(testCase);
    VNPSD* top = CreateVNPSD(package, false);
    VNPSD* empty = CreateVNPSD(package, false);
    std::vector<VNPSDInteractionOccurrence*> occurrences;
    for (std::int64_t i = 0; i < count; ++i) {
        VNPSDInteractionOccurrence* occurrence = CreateVNPSDInteractionOccurrence(top);
        occurrence->setItsReferencedSD(empty);
        occurrence->setItsVNPSDLocationBegin(CreateVNPSDLocation(top));
        occurrences.push_back(occurrence);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (VNPSDInteractionOccurrence* occurrence : occurrences)
            occurrence->setRefId("");
        VNPSDInstance* instance = CreateVNPSDInstance(behavior);
        instance->setItsVNPSD(top);
        state.ResumeTiming();
        benchmark::DoNotOptimize(instance->ensureExistanceOfLifelinesAndInteractionOccurrenceTree(nullptr, nullptr));
        state.PauseTiming();
        behavior->deleteItsVNPSDInstance(instance);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ExpandAssigningReferenceIds)->Arg(100)->Arg(1000)->Arg(4000);

} // namespace
