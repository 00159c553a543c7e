// The test-model library's paths that grow with the whole model: getXml plus WriteXml of a model,
// and DeleteVNPTestProject of a model whose elements carry GUIDs and recorded changes, share one
// stereotype, tag and dependency target, or hold values of one tag definition.
#include "VNPADT.h"
#include "VNPXml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace VNPADT;

// A model of `elements` packages with GUIDs: the project holds groups of 100 nested packages.
VNPTestModel* buildModel(std::int64_t elements) {
    VNPTestModel* model = CreateVNPTestModel();
    VNPRhapProject* project = CreateVNPRhapProject(model);
    model->setItsActiveProject(project);
    VNPRhapPackage* group = nullptr;
    char text[32];
    for (std::int64_t i = 0; i < elements; ++i) {
        if (i % 100 == 0) {
            group = CreateVNPRhapPackage(project);
            std::snprintf(text, sizeof text, "group_%06lld", static_cast<long long>(i));
            group->setName(text);
        }
        VNPRhapPackage* package = CreateVNPRhapPackage(group);
        std::snprintf(text, sizeof text, "pkg_%06lld", static_cast<long long>(i));
        package->setName(text);
        std::snprintf(text, sizeof text, "GUID-%06lld", static_cast<long long>(i));
        package->setGUID(text);
    }
    return model;
}

void BM_ModelGetXmlAndWriteXml(benchmark::State& state) {
    resetXmlIds();
    VNPTestModel* model = buildModel(state.range(0));
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vnpadt_model_bench_" + std::to_string(::getpid()) + ".xml");
    // One untimed write first: the allocator then holds the memory of a whole tree, so that a size
    // measured in a single iteration is not dominated by first-touch page faults.
    {
        xmlNodePtr root = model->getXml(false);
        WriteXml(root, file.c_str());
        xmlFreeNode(root);
    }
    for (auto _ : state) {
        xmlNodePtr root = model->getXml(false);
        benchmark::DoNotOptimize(WriteXml(root, file.c_str()));
        xmlFreeNode(root);
    }
    std::filesystem::remove(file);
    VNPTestModel::DeleteVNPTestProject(model);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ModelGetXmlAndWriteXml)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ModelGetXmlOnly(benchmark::State& state) {
    resetXmlIds();
    VNPTestModel* model = buildModel(state.range(0));
    xmlFreeNode(model->getXml(false)); // untimed, as above
    for (auto _ : state) {
        xmlNodePtr root = model->getXml(false);
        benchmark::DoNotOptimize(root);
        xmlFreeNode(root);
    }
    VNPTestModel::DeleteVNPTestProject(model);
}
BENCHMARK(BM_ModelGetXmlOnly)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Every package is changed once while changes are recorded, so that each release takes its flags
// out of the project's change lists and its GUID out of the index.
void BM_DeleteVNPTestProject(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        VNPTestModel* model = buildModel(state.range(0));
        VNPRhapProject* project = model->getItsActiveProject();
        project->clearModificationAllowed();
        for (VNPRhapPackage* group : project->getItsVNPRhapPackage()) {
            for (VNPRhapPackage* package : group->getItsVNPRhapPackage()) {
                package->setIsModifiable(true);
                package->setDescription("changed");
            }
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(VNPTestModel::DeleteVNPTestProject(model));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteVNPTestProject)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

// Every package carries one stereotype, refers to one tag and owns a dependency on one package, all
// three in a package that is deleted last: each package takes itself and its dependency out of the
// three shared back lists. The packages join the lists in the reverse of their deletion order, so
// that an entry is never found near the front of a list.
void BM_DeleteSharersOfStereotypeTagAndTarget(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        VNPTestModel* model = buildModel(state.range(0));
        VNPRhapProject* project = model->getItsActiveProject();
        VNPRhapPackage* profile = CreateVNPRhapPackage(project);
        VNPRhapStereotype* stereotype = CreateVNPRhapStereotype(profile);
        VNPTag* tag = CreateVNPTag(profile);
        std::vector<VNPRhapPackage*> sharers;
        for (VNPRhapPackage* group : project->getItsVNPRhapPackage())
            if (group != profile)
                sharers.insert(sharers.end(), group->getItsVNPRhapPackage().begin(),
                               group->getItsVNPRhapPackage().end());
        for (auto it = sharers.rbegin(); it != sharers.rend(); ++it) {
            (*it)->addItsVNPRhapStereotype(stereotype);
            (*it)->addItsVNPTag(tag);
            (*it)->createVNPRhapDependency(profile, "uses");
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(VNPTestModel::DeleteVNPTestProject(model));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteSharersOfStereotypeTagAndTarget)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Every package owns a value of one tag definition that a package deleted last holds: each value's
// destructor takes itself out of the definition's list of values.
void BM_DeleteValuesOfSharedTagDefinition(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        VNPTestModel* model = buildModel(state.range(0));
        VNPRhapProject* project = model->getItsActiveProject();
        VNPRhapPackage* profile = CreateVNPRhapPackage(project);
        VNPTag* definition = CreateVNPTag(profile);
        for (VNPRhapPackage* group : project->getItsVNPRhapPackage())
            for (VNPRhapPackage* package : group->getItsVNPRhapPackage())
                CreateVNPTag(package)->setItsBaseTag(definition);
        state.ResumeTiming();
        benchmark::DoNotOptimize(VNPTestModel::DeleteVNPTestProject(model));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DeleteValuesOfSharedTagDefinition)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
