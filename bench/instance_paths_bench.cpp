// BuildInstancePathMaps and FindElementByInstancePath over a generated test architecture: a test
// context whose parts each have 4 parts of their own down to the given depth (6 levels: 5,460
// parts), every part with a class of its own and every class with a superclass. The lookups walk
// the leaf paths in turn.
#include "QMXComponent.h"
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Parts per level; the total is the sum of its powers, so 5 levels give 4 + 16 + 64 + 256 + 1024 =
// 1364 parts.
constexpr int kWidth = 4;

// The count of parts also serves as the running number in class names.
struct Architecture {
    std::unique_ptr<QMXComponent> component;
    std::vector<std::string> leaves;
    int parts = 0;
};

// Recurses depth first, with each new class becoming the owner of the next level's parts. Part
// names repeat under different owners, but the class names stay unique because they take their
// number from out.parts before it is incremented.
void AddLevel(VNPADT::testing::TestModelBuilder& builder, VNPADT::VNPRhapPackage* package,
              VNPADT::VNPClass* owner, const std::string& path, int depth, Architecture& out) {
    for (int i = 0; i < kWidth; ++i) {
        const std::string name = "its" + std::to_string(i);
        VNPADT::VNPSUTClass* cls = builder.addSUTClass(package, "C" + std::to_string(out.parts));
        VNPADT::VNPSUTClass* base = builder.addSUTClass(package, "B" + std::to_string(out.parts));
        VNPADT::CreateVNPRhapGeneralization(cls)->setItsVNPBaseClass(base);
        // Even positions get a single instance and odd ones a range, so half of the parts have a
        // variable multiplicity.
        builder.addPart(owner, name, cls)->setMultiplicity(i % 2 == 0 ? "1" : "0..3");
        ++out.parts;
        // Only the last level records its paths: 6 levels yield 4096 leaves, each with "Ctx"
        // followed by six part names.
        if (depth > 1)
            AddLevel(builder, package, cls, path + "." + name, depth - 1, out);
        else
            out.leaves.push_back(path + "." + name);
    }
}

Architecture Make(int levels) {
    Architecture out;
    VNPADT::testing::TestModelBuilder builder;
    VNPADT::VNPRhapPackage* package = builder.addPackage(builder.project(), "Arch");
    VNPADT::VNPTestContext* context = builder.addTestContext(package, "Ctx");
    AddLevel(builder, package, context, "Ctx", levels, out);
    builder.take();
    out.component = std::make_unique<QMXComponent>("C", "Comp::Debug", "C");
    // The key is the same name that starts the leaf paths.
    out.component->testContexts["Ctx"] = context;
    return out;
}

void BM_BuildInstancePathMaps(benchmark::State& state) {
    Architecture arch = Make(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Runs on the same component each time, so later passes meet the maps left by the previous
        // one.
        arch.component->BuildInstancePathMaps();
        benchmark::DoNotOptimize(arch.component->ClassByPath.size());
    }
    state.counters["parts"] = arch.parts;
    state.counters["keys"] = static_cast<double>(arch.component->ClassByPath.size());
}
BENCHMARK(BM_BuildInstancePathMaps)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_FindElementByInstancePath(benchmark::State& state) {
    Architecture arch = Make(6);
    std::size_t found = 0;
    for (auto _ : state) {
        // With 4096 leaves, 10000 lookups cover the whole list twice and then its first 1808 paths
        // again.
        for (int i = 0; i < 10000; ++i) {
            const std::string& path = arch.leaves[static_cast<std::size_t>(i) % arch.leaves.size()];
            found += arch.component->FindElementByInstancePath(path, 0) != nullptr;
        }
    }
    // Consumes the sum so that the compiler cannot drop the lookups as unused.
    benchmark::DoNotOptimize(found);
    // A rate counter is divided by the total time, hence the lookups of all iterations are passed.
    state.counters["lookups"] = benchmark::Counter(10000.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FindElementByInstancePath)->Unit(benchmark::kMillisecond);

}  // namespace
