// QMXMain::InitQMXData and QMXMain::SaveXML of a generated project of 10,000 objects (20
// components, 10 configurations each, 49 test cases each, with their settings), and libxml2
// parsing the same file (xmlReadFile, then xmlFreeDoc) as the yardstick: compare InitQMXData and
// SaveXML with Libxml2ReadFile.
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXTestCase.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The three counts multiply: 20 components, 20 * 10 = 200 configurations and 200 * 49 = 9,800 test
// cases make 10,020 inserted objects.
constexpr int kComponents = 20;
constexpr int kConfigurations = 10;
constexpr int kTestCases = 49;

// Removes the generated project when the program ends.
struct Cleanup {
    // Runs during static destruction, after the benchmarks have finished. An empty folder means no
    // project was generated, so nothing is removed. The error_code overload keeps a failed removal
    // from throwing out of a destructor.
    ~Cleanup() {
        if (!folder.empty()) {
            std::error_code ec;
            fs::remove_all(folder, ec);
        }
    }
    // Stays empty until TheProject has saved successfully, then holds the parent of the data
    // folder, so that removing it takes everything generated with it.
    std::string folder;
} g_cleanup;

struct Project {
    std::string data;
    std::string file;
};

// The data folder with the project file written once; the backup made, so loads do not copy.
const Project& TheProject() {
    // The static initialiser runs the lambda once, on the first call from whichever benchmark runs
    // first. The benchmarks call it ahead of their loops, so generation is never timed. The
    // directories it sets on the application object stay set for the later loads.
    static const Project project = [] {
        Project p;
        // The process id keeps the folders of benchmark processes running at the same time apart.
        const fs::path base = fs::temp_directory_path() / ("qmx_project_bench_" + std::to_string(::getpid()));
        p.data = (base / "Big_QMX").string();
        p.file = p.data + "/Big.xml";
        fs::create_directories(p.data);
        InstallComponentFactory();
        CQMX4RhapsodyApp* app = GetQMXApp();
        app->SetWorkingDir(p.data);
        app->SetProjectDir(base.string() + "/");
        QMXMain root;
        // The application holds a plain pointer to this local root, so it has to be cleared again
        // before the lambda returns.
        app->SetQMXMain(&root);
        root.newProject = false;
        root.MODEL_PATH = base.string() + "/";
        for (int c = 0; c < kComponents; ++c) {
            const std::string n = std::to_string(c);
            auto* component = new QMXComponent("Comp" + n, "Exe::Cfg" + n, "/QMX_Comp" + n + "/.");
            component->DESCRIPTION = "testing component " + n;
            // Twenty entries, C0 to C19, with the flag true for the ten even ones.
            for (int k = 0; k < 20; ++k)
                component->SetInterfaceValue("CLASS|::Pkg::C" + std::to_string(k), "*", k % 2 == 0);
            root.InsertObject(nullptr, component);
            for (int f = 0; f < kConfigurations; ++f) {
                auto* configuration = new QMXConfiguration(
                    "Conf" + std::to_string(f), component->REL_PATH + "/QMX_Conf" + std::to_string(f));
                for (int k = 0; k < 10; ++k)
                    (*configuration->goalSelection)["OperationStateTransition|CLASS|::Pkg::C" + std::to_string(k)] = "*";
                root.InsertObject(component, configuration);
                for (int t = 0; t < kTestCases; ++t) {
                    auto* testCase = new QMXTestCase();
                    const std::string s = std::to_string(t);
                    testCase->NAME = "State s" + s;
                    testCase->TYPE = "State";
                    // The 49 test cases share ten class names: C0 to C8 get five each and C9 four.
                    // For t = 12 the key is State|::Pkg::C2||sc|ROOT.s12|-1.
                    testCase->KEY = "State|::Pkg::C" + std::to_string(t % 10) + "||sc|ROOT.s" + s + "|-1";
                    testCase->BROWSER_NAME = "s" + s;
                    testCase->BROWSER_NAME_IN = "s" + s + " in C" + std::to_string(t % 10);
                    // Multiples of 3 are the unsolved ones, giving 17 notsolved and 32 solved in
                    // each configuration.
                    testCase->STATUS = t % 3 ? "solved" : "notsolved";
                    testCase->TRACE_IDS = "Conf" + std::to_string(f) + ".trace" + s + "|";
                    testCase->TRACE_COMPARE_STRINGS = "cond = " + s + "||";
                    root.InsertObject(configuration, testCase);
                }
            }
        }
        // The backup is attempted only once the save has succeeded; either failure ends the
        // process, so no benchmark measures an incomplete project.
        if (!root.SaveXML() || !root.Backup())
            std::abort();
        g_cleanup.folder = base.string();
        app->SetQMXMain(nullptr);
        return p;
    }();
    return project;
}

// Each iteration loads into a fresh root, which is registered with the application before
// InitQMXData runs. The construction and registration are timed along with the load.
void BM_InitQMXData(benchmark::State& state) {
    TheProject();
    CQMX4RhapsodyApp* app = GetQMXApp();
    std::size_t objects = 0;
    for (auto _ : state) {
        auto root = std::make_unique<QMXMain>();
        app->SetQMXMain(root.get());
        if (!root->InitQMXData())
            std::abort();
        // Counting the objects and destroying the tree happen with the clock stopped, so neither
        // adds to the load time.
        state.PauseTiming();
        // Reset on each pass, so the counter reports the objects of one load and not a sum over
        // the iterations.
        objects = 0;
        root->VisitTree([&objects](QMXAbstractCC*, int) { ++objects; });
        root.reset();
        app->SetQMXMain(nullptr);
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_InitQMXData)->Unit(benchmark::kMillisecond);

void BM_SaveXML(benchmark::State& state) {
    TheProject();
    CQMX4RhapsodyApp* app = GetQMXApp();
    QMXMain root;
    app->SetQMXMain(&root);
    // One load before the loop supplies the tree; the iterations then save that same tree again
    // and again.
    if (!root.InitQMXData())
        std::abort();
    for (auto _ : state) {
        if (!root.SaveXML())
            std::abort();
    }
    app->SetQMXMain(nullptr);
}
BENCHMARK(BM_SaveXML)->Unit(benchmark::kMillisecond);

void BM_Libxml2ReadFile(benchmark::State& state) {
    const std::string file = TheProject().file;
    state.counters["bytes"] = static_cast<double>(fs::file_size(file));
    for (auto _ : state) {
        // A null encoding leaves detection to libxml2, and XML_PARSE_NONET forbids network access
        // while parsing.
        xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
        if (!doc)
            std::abort();
        xmlFreeDoc(doc);
    }
}
BENCHMARK(BM_Libxml2ReadFile)->Unit(benchmark::kMillisecond);

}  // namespace
