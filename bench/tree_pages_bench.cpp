// The interface and coverage definition pages over the large source model (big_source_model.h):
// the load of the entity list into a testing component's source model against its host model,
// then the fill of both trees of the interface page and of the coverage page's tree, which happen
// at every selection of a component or configuration. A fill slower than the load is a finding.
#include "CPPExtern.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXInterfaceDlg.h"
#include "QMXMain.h"
#include "QMXTGDefDlg.h"
#include "SourceInterface.h"
#include "big_source_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

// A project with one component bound to the host model's configuration and one configuration.
struct World {
    World() {
        host = bigmodel::MakeModel();
        facade = std::make_unique<QMX2RhapsodyInterface>(host->application());
        SetRhapsodyInterface(facade.get());
        CPPExtern::SetIncludeFolderProbe([](std::shared_ptr<IRPConfiguration>) { return std::string(); });
        char pattern[] = "/tmp/qmx_tree_pages_bench_XXXXXX";
        data = mkdtemp(pattern);
        root = std::make_unique<QMXMain>();
        GetQMXApp()->SetWorkingDir(data);
        GetQMXApp()->SetQMXMain(root.get());
        InstallComponentFactory();
        component = new QMXComponent("Exe", "Exe::Cfg", "/QMX_Comp0/.");
        root->InsertObject(nullptr, component);
        configuration = new QMXConfiguration("K", "/QMX_Comp0/./QMX_Conf0");
        root->InsertObject(component, configuration);
    }
    ~World() {
        root.reset();
        GetQMXApp()->SetQMXMain(nullptr);
        SetRhapsodyInterface(nullptr);
        CPPExtern::SetIncludeFolderProbe(nullptr);
        std::filesystem::remove_all(data);
    }
    void Load() {
        loaded = true;
        if (component->GetSourceInterface()->Load(bigmodel::EntityList()) != 0) std::abort();
        component->InvalidateInterfaceEntities();
        configuration->InvalidateInterfaceEntities();
    }
    std::shared_ptr<qmxhost::HostModel> host;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::string data;
    std::unique_ptr<QMXMain> root;
    QMXComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    bool loaded = false;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_LoadSourceModel(benchmark::State& state) {
    World& world = TheWorld();
    for (auto _ : state) world.Load();
    state.counters["entities"] = static_cast<double>(world.component->GetSourceInterface()->GetEntityCount());
}
BENCHMARK(BM_LoadSourceModel)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FillInterfacePage(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.loaded) world.Load();
    QMXInterfaceDlg page;
    page.m_pObject = world.configuration;
    for (auto _ : state) page.FillInterfaceTree(true);
    state.counters["items"] = static_cast<double>(page.m_otTree.GetCount());
}
BENCHMARK(BM_FillInterfacePage)->Unit(benchmark::kMillisecond);

void BM_FillCoveragePage(benchmark::State& state) {
    World& world = TheWorld();
    if (!world.loaded) world.Load();
    QMXTGDefDlg page;
    page.m_pObject = world.configuration;
    for (auto _ : state) page.FillCoverageTree(true);
    state.counters["items"] = static_cast<double>(page.m_otTree.GetCount());
}
BENCHMARK(BM_FillCoveragePage)->Unit(benchmark::kMillisecond);

}  // namespace
