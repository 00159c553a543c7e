// The cycle check of a sequence diagram over layered references: each layer's diagram refers twice
// (through two interaction occurrences) to the next layer's. A search that entered a shared
// sub-diagram once per path would visit 2^layers diagrams; the check searches each diagram's reach
// once.
#include "VNPADT.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace VNPADT;

void BM_CycleCheckLayeredDiagrams(benchmark::State& state) {
    VNPTestModel* model = CreateVNPTestModel();
    VNPRhapProject* project = CreateVNPRhapProject(model);
    model->setItsActiveProject(project);
    VNPRhapPackage* package = CreateVNPRhapPackage(project);
    std::vector<VNPSD*> layers;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        VNPSD* sd = CreateVNPSD(package, false);
        sd->setName("L" + std::to_string(i));
        layers.push_back(sd);
    }
    for (std::size_t i = 0; i + 1 < layers.size(); ++i)
        for (int twice = 0; twice < 2; ++twice)
            CreateVNPSDInteractionOccurrence(layers[i])->setItsReferencedSD(layers[i + 1]);
    for (auto _ : state)
        benchmark::DoNotOptimize(containsCyclicSDInteractionOccurrences(layers.front()));
    VNPTestModel::DeleteVNPTestProject(model);
}
BENCHMARK(BM_CycleCheckLayeredDiagrams)->Arg(20)->Arg(200);

} // namespace
