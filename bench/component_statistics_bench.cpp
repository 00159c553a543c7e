// QMXComponent::UpdateStatistics over a component with three configurations whose covered and
// uncovered statement lists hold N lines each, half of them shared with the next configuration.
// The lists are read from their files once (in a temporary data folder); the iterations measure
// the combination of the lists and the counting.
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void WriteLines(const std::string& path, int first, int count, const char* kind, bool covered) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path);
    for (int i = first; i < first + count; ++i) {
        out << kind << "|s" << i % 97 << ".cpp:" << i << "||stmt" << i;
        if (covered)
            out << "||x" << i % 3;
        out << '\n';
    }
}

void BM_UpdateStatistics(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    char pattern[] = "/tmp/qmx_statistics_bench_XXXXXX";
    const std::string data = mkdtemp(pattern);
    auto root = std::make_unique<QMXMain>();
    CQMX4RhapsodyApp* app = GetQMXApp();
    app->SetWorkingDir(data);
    app->SetQMXMain(root.get());
    InstallComponentFactory();
    auto* component = new QMXComponent("C", "P::A", "/QMX_Comp0/.");
    root->InsertObject(nullptr, component);
    for (int k = 0; k < 3; ++k) {
        const std::string rel = "/QMX_Comp0/./QMX_Conf" + std::to_string(k);
        root->InsertObject(component, new QMXConfiguration("K" + std::to_string(k), rel));
        const std::string folder = data + "/QMX_Comp0/QMX_Conf" + std::to_string(k);
        WriteLines(folder + "/stms2.QMX", k * lines / 2, lines, "IF", true);
        WriteLines(folder + "/stms.QMX", k * lines / 2, lines, "ELSE", false);
    }
    component->UpdateStatistics();  // reads the files
    for (auto _ : state) {
        component->UpdateStatistics();
        benchmark::DoNotOptimize(component->goalStatistics[4]);
    }
    state.counters["covered"] = static_cast<double>(component->goalStatistics[4]);
    state.counters["uncovered"] = static_cast<double>(component->goalStatistics[5]);
    root.reset();
    app->SetQMXMain(nullptr);
    fs::remove_all(data);
}

}  // namespace

BENCHMARK(BM_UpdateStatistics)->Arg(25000)->Arg(50000)->Unit(benchmark::kMillisecond);

