// The sorted XML of a class whose operations share a few names: the interface-item order compares
// the signatures of equally named operations. getXml(true) of the whole class, and the sort of its
// operations alone, once with each signature resolved once per sort and once through lessForSort
// on every comparison (the order is the same).
#include "VNPADT.h"
#include "VNPXml.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace VNPADT;

const char* const kNames[] = {"get", "set", "reset", "update"};

struct ClassModel {
    VNPTestModel* model;
    VNPInterface* cls;
};

// A class with `count` operations named from kNames in turn; each signature is a named type
// reference to a routine type of 0 to 4 arguments, so that resolving it walks a reference, and the
// operation has as many arguments, of int or char code type, so that equal signatures compare
// their arguments.
ClassModel buildClass(std::int64_t count) {
    VNPTestModel* model = CreateVNPTestModel();
    VNPRhapProject* project = CreateVNPRhapProject(model);
    model->setItsActiveProject(project);
    VNPRhapPackage* package = CreateVNPRhapPackage(project);
    package->setName("P");
    VNPInterface* cls = CreateVNPInterface(package);
    cls->setName("C");
    VNPIntegerType* integer = CreateVNPIntegerType_predefined(project);
    VNPIntegerType* character = CreateVNPIntegerType_predefined(project);
    character->setIntegerKind(VNPIntegerType::ik_char);
    for (std::int64_t i = 0; i < count; ++i) {
        VNPOperation* operation = CreateVNPOperation(cls);
        VNPRoutineType* routine = CreateVNPRoutineType_unnamed(project);
        for (std::int64_t a = 0; a < (i * 7) % 5; ++a) {
            VNPIntegerType* type = (i + a) % 3 == 0 ? character : integer;
            CreateVNPRoutineArgument(routine)->setItsVNPType(type);
            VNPRhapArgument* argument = CreateVNPRhapArgument(operation);
            argument->setName("a" + std::to_string(a));
            argument->setItsCodeType(type);
        }
        VNPTyperefType* signature = CreateVNPTyperefType_named(project);
        signature->setName("Fn" + std::to_string(i));
        signature->setItsVNPType(routine);
        operation->setName(kNames[i % 4]);
        operation->setItsVNPSignature(signature);
    }
    return {model, cls};
}

void BM_ClassGetXmlSorted(benchmark::State& state) {
    resetXmlIds();
    ClassModel built = buildClass(state.range(0));
    for (auto _ : state) {
        xmlNodePtr node = built.cls->getXml(true);
        benchmark::DoNotOptimize(node);
        xmlFreeNode(node);
    }
    VNPTestModel::DeleteVNPTestProject(built.model);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClassGetXmlSorted)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SortOperationsResolvedOnce(benchmark::State& state) {
    ClassModel built = buildClass(state.range(0));
    const std::vector<VNPOperation*>& operations = built.cls->getItsVNPOperation();
    for (auto _ : state)
        benchmark::DoNotOptimize(VNPRhapInterfaceItem::orderedForOutput(operations, true));
    VNPTestModel::DeleteVNPTestProject(built.model);
}
BENCHMARK(BM_SortOperationsResolvedOnce)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_SortOperationsPerComparison(benchmark::State& state) {
    ClassModel built = buildClass(state.range(0));
    const std::vector<VNPOperation*>& operations = built.cls->getItsVNPOperation();
    for (auto _ : state) {
        std::vector<VNPOperation*> sorted(operations);
        Sort_vector(sorted.begin(), sorted.end(),
                    [](const VNPOperation* a, const VNPOperation* b) { return a->lessForSort(b); });
        benchmark::DoNotOptimize(sorted);
    }
    VNPTestModel::DeleteVNPTestProject(built.model);
}
BENCHMARK(BM_SortOperationsPerComparison)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
