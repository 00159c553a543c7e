// The project tree over a generated project: one component, one configuration grouped by context,
// instance and goal kind, N test cases over N/50 classes and 4N statement lines. BuildTree makes
// every item; FindObjectItem then finds the item of every object. Both should stay linear in the
// number of items: compare the times of N and 4N (a ratio above 5 is a finding).
#include "QMXApp.h"
#include "QMXBrowserView.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXTestCase.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A generated project in a temporary data folder, registered with the application object.
class GeneratedProject {
public:
    // Builds the whole fixture: folder, registered root, object tree, then the two statement
    // files. The root is registered before the first insertion.
    explicit GeneratedProject(int testCases) {
        std::string pattern = (fs::temp_directory_path() / "qmx_tree_bench_XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
        // afterwards.
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder_ = pattern;
        GetQMXApp()->SetWorkingDir(folder_);
        root = std::make_unique<QMXMain>();
        GetQMXApp()->SetQMXMain(root.get());
        auto* component = new QMXComponent("Comp", "P::A", "/QMX_Comp0/.");
        root->InsertObject(nullptr, component);
        objects.push_back(component);
        auto* configuration = new QMXConfiguration("A", "/QMX_Comp0/QMX_Conf0");
        configuration->CODE_COVERAGE = true;
        configuration->SHOW_STM = true;
        root->InsertObject(component, configuration);
        objects.push_back(configuration);
        // Gives 50 test cases to a class: 100 classes for 5000 and 400 for 20000. The minimum of 1
        // keeps the modulo below from dividing by zero when there are fewer than 50 test cases.
        const int classes = std::max(testCases / 50, 1);
        const char* types[] = {"Operation", "State", "Transition"};
        std::vector<std::string> keys;
        for (int i = 0; i < testCases; ++i) {
            auto* testCase = new QMXTestCase();
            const std::string cls = "p::C" + std::to_string(i % classes);
            testCase->TYPE = types[i % 3];
            testCase->STATUS = i % 4 == 0 ? "solved" : "notsolved";
            testCase->CONTEXT_KEY = "Class|" + cls;
            testCase->CONTEXT_BROWSER_NAME = cls;
            // Cycles through -1, 0 and 1 in step with the type, so an Operation has -1, a State 0
            // and a Transition 1.
            testCase->INST_NUM = std::to_string(i % 3 - 1);
            testCase->BROWSER_NAME = testCase->BROWSER_NAME_IN = "goal" + std::to_string(i);
            // The index makes the key unique. With 100 classes, i = 123 gives Key|p::C23|123.
            testCase->KEY = testCase->COVERED_ENTITY_KEY = "Key|" + cls + "|" + std::to_string(i);
            keys.push_back(testCase->KEY);
            root->InsertObject(configuration, testCase);
            objects.push_back(testCase);
        }
        const std::string data = configuration->GetDataFolder();
        fs::create_directories(data);
        std::ofstream reached(data + "/stms2.QMX");
        std::ofstream unreached(data + "/stms.QMX");
        for (int line = 0; line < 4 * testCases; ++line) {
            const std::string text = std::to_string(line) + "|src/f.cpp|s" + std::to_string(line) + ";||" +
                                     keys[static_cast<std::size_t>(line / 4)];
            (line % 2 == 0 ? reached : unreached) << text << (line % 2 == 0 ? "||r\n" : "\n");
        }
    }
    // The application lets go of the root before it is destroyed, so it never keeps a pointer to a
    // dead object. The folder goes last, with errors ignored because a destructor must not throw.
    ~GeneratedProject() {
        GetQMXApp()->SetQMXMain(nullptr);
        root.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    std::unique_ptr<QMXMain> root;
    // Plain pointers to the component, the configuration and the test cases, N + 2 in all; this
    // class never deletes through them.
    std::vector<QMXAbstractCC*> objects;

private:
    std::string folder_;
};

// The project is generated once per call, outside the timing. Each iteration makes a new view, so
// its construction and destruction count towards the time.
void BM_BuildTree(benchmark::State& state) {
    GeneratedProject project(static_cast<int>(state.range(0)));
    std::int64_t items = 0;
    for (auto _ : state) {
        QMXBrowserView view;
        view.BuildTree();
        items = view.count();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
    state.SetItemsProcessed(state.iterations() * items);
}
// The two arguments are the N and 4N to compare; perfectly linear work would give a ratio of 4.
BENCHMARK(BM_BuildTree)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_FindObjectItem(benchmark::State& state) {
    GeneratedProject project(static_cast<int>(state.range(0)));
    // Declared after the project, so the view is destroyed first, while the objects it was built
    // from still exist.
    QMXBrowserView view;
    view.BuildTree();
    for (auto _ : state) {
        std::size_t found = 0;
        for (QMXAbstractCC* object : project.objects)
            found += view.FindObjectItem(object) != nullptr ? 1 : 0;
        // Consuming the count keeps the compiler from dropping the lookups as unused work.
        benchmark::DoNotOptimize(found);
    }
    // One iteration looks up every object, so 5000 test cases count as 5002 items.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(project.objects.size()));
}
BENCHMARK(BM_FindObjectItem)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
