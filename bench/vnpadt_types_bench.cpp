// Sorting 10 000 named types of mixed kinds, as the project's XML writer does: the sort that
// computes each mangled name once, against sorting with lessForSort, which builds both mangled
// names for every comparison.
#include "VNPADT.h"
#include "VNPSort.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using namespace VNPADT;

// A project whose named list holds class, enumeration, reference and uninterpreted types with
// names in no particular order, some of them equal.
struct Types {
    VNPTestModel* model = CreateVNPTestModel();
    VNPRhapProject* project = CreateVNPRhapProject(model);
    std::vector<VNPType*> types;

    explicit Types(std::size_t n) {
        VNPIntegerType* element = CreateVNPIntegerType_predefined(project);
        for (std::size_t i = 0; i < n; ++i) {
            std::string name = (i % 3 == 0 ? "Type_" : "type_") + std::to_string((i * 7919) % (n / 2 + 1));
            VNPType* type = nullptr;
            switch (i % 4) {
            case 0:
                type = CreateVNPClassType_named(project);
                break;
            case 1:
                type = CreateVNPEnumType_named(project);
                break;
            case 2: {
                VNPTyperefType* reference = CreateVNPTyperefType_named(project);
                reference->setItsVNPType(element);
                reference->setIsConstQualified(i % 8 == 2);
                type = reference;
                break;
            }
            default:
                type = CreateVNPUninterpretedType_named(project);
            }
            type->setName(name);
            types.push_back(type);
        }
    }
    ~Types() { VNPTestModel::DeleteVNPTestProject(model); }
};

void BM_SortTypesOnceEachName(benchmark::State& state) {
    Types types(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<VNPType*> v = types.types;
        VNPType::sortTypes(v, 0);
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_SortTypesOnceEachName)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SortTypesByLessForSort(benchmark::State& state) {
    Types types(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::vector<VNPType*> v = types.types;
        Sort_vector(v.begin(), v.end(), [](VNPType* a, VNPType* b) { return a->lessForSort(b, 0); });
        benchmark::DoNotOptimize(v.data());
    }
}
BENCHMARK(BM_SortTypesByLessForSort)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
