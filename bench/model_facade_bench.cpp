// The model facade's scope classes (cold: the scope query with its nested-class walk and duplicate
// test; warm: the cache copy) and global functions, on a generated model of 10,000 classes.
#include "QMX2RhapsodyInterface.h"
#include "host_model.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kPackages = 100;
constexpr int kClassesPerPackage = 100;

// Every tenth class has a part typed by the next class and a nested class; each package has ten
// global functions; the component takes every element into its scope.
std::shared_ptr<qmxhost::HostModel> MakeModel() {
    std::string text = "<?xml version=\"1.0\"?>\n<hostmodel version=\"1\">\n"
                       "<application activeConfiguration=\"Exe::Cfg\"/>\n<Project name=\"Big\">\n";
    for (int p = 0; p < kPackages; ++p) {
        std::string package = "P" + std::to_string(p);
        text += "<Package name=\"" + package + "\">\n";
        for (int c = 0; c < kClassesPerPackage; ++c) {
            text += "<Class name=\"C" + std::to_string(c) + "\">";
            if (c % 10 == 0 && c + 1 < kClassesPerPackage)
                text += "<Object name=\"part\" class=\"" + package + "::C" + std::to_string(c + 1) +
                        "\"/><Class name=\"N\"/>";
            text += "</Class>\n";
        }
        for (int f = 0; f < 10; ++f)
            text += "<Operation name=\"f" + std::to_string(f) + "\"/>";
        text += "</Package>\n";
    }
    text += "<Component name=\"Exe\" scopeflag=\"0\"><Configuration name=\"Cfg\"/></Component>\n"
            "</Project>\n</hostmodel>\n";
    std::string error;
    auto model = qmxhost::HostModel::loadText(text, "big", &error);
    if (!model)
        std::abort();
    return model;
}

struct Fixture {
    std::shared_ptr<qmxhost::HostModel> model = MakeModel();
    QMX2RhapsodyInterface facade{model->application()};
    RPConfigurationPtr configuration = model->find<IRPConfiguration>("Exe::Cfg", "Configuration");
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_ScopeClassesCold(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        f.facade.ClearCaches();
        QMXElementList classes = f.facade.GetScopeClasses(f.configuration);
        benchmark::DoNotOptimize(classes.data());
    }
}
BENCHMARK(BM_ScopeClassesCold)->Unit(benchmark::kMillisecond);

void BM_ScopeClassesWarm(benchmark::State& state) {
    Fixture& f = Shared();
    f.facade.ClearCaches();
    f.facade.GetScopeClasses(f.configuration);
    f.model->hooks().resetCounts();
    for (auto _ : state) {
        QMXElementList classes = f.facade.GetScopeClasses(f.configuration);
        benchmark::DoNotOptimize(classes.data());
    }
    // A warm call asks the host only for the configuration's component (the cache's validity).
    state.counters["scope_queries"] = f.model->hooks().callCount("getScopeElements");
    state.counters["other_host_calls"] =
        f.model->hooks().totalCalls() - f.model->hooks().callCount("getItsComponent");
}
BENCHMARK(BM_ScopeClassesWarm)->Unit(benchmark::kMicrosecond);

void BM_GlobalFunctions(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        QMXElementList functions = f.facade.GetGlobalFunctions();
        benchmark::DoNotOptimize(functions.data());
    }
}
BENCHMARK(BM_GlobalFunctions)->Unit(benchmark::kMillisecond);

}  // namespace
