// CreateGoals over a generated host model (N classes, each with a statechart of 20 states and 20
// transitions, every transition annotated by the product's stand-in), and annotateClass over a
// generated class file of L lines (member functions with notification macros, user-code blocks and
// goal markers). Files are written to a temporary folder.
#include "CPPCode.h"
#include "CPPGoals.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXTestCase.h"
#include "SourceInterface.h"
#include "host_model.h"
#include "win_module.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Used for both the states and the transitions of a class, so ModelText can close the transitions
// of each statechart into a ring.
constexpr int kStates = 20;

// Hands CreateGoals a fixed list of classes and leaves the lists of routines and event receptions
// untouched. The unique_ptrs in classes own the entities while GetClasses passes out raw pointers,
// so the configuration has to outlive whatever keeps those pointers.
class BenchConfiguration : public QMXConfiguration {
public:
    BenchConfiguration() : QMXConfiguration("Conf", "/QMX_Comp0/./QMX_Conf0") {}
    void GetClasses(std::vector<CppClass*>& list, bool) override {
        for (auto& c : classes)
            list.push_back(c.get());
    }
    void GetRoutines(std::vector<CppRoutine*>&, const std::string&, int, bool) override {}
    void GetModelEventReceptions(std::vector<CppEventReception*>&) override {}
    std::vector<std::unique_ptr<CppClass>> classes;
};

// With zero classes the result is still a complete model with an empty package, which is all
// BM_AnnotateClass needs.
std::string ModelText(int classes) {
    std::string text = "<hostmodel version=\"1\"><application version=\"9.0\"/><project name=\"Bench\">"
                       "<Package name=\"Pkg\">";
    for (int c = 0; c < classes; ++c) {
        text += "<Class name=\"C" + std::to_string(c) + "\"><Statechart name=\"sc\">";
        for (int s = 0; s < kStates; ++s)
            text += "<State name=\"s" + std::to_string(s) + "\"/>";
        // Transition t leads from state t to the next one, and the modulus wraps the last back to
        // the first: t19 goes from ROOT.s19 to ROOT.s0.
        for (int t = 0; t < kStates; ++t)
            text += "<Transition name=\"t" + std::to_string(t) + "\" from=\"ROOT.s" +
                    std::to_string(t) + "\" to=\"ROOT.s" + std::to_string((t + 1) % kStates) +
                    "\"/>";
        text += "</Statechart></Class>";
    }
    return text + "</Package></project></hostmodel>";
}

// Sets up process-wide state (the interface, the application's QMXMain, project folder and library
// path), so only one World may exist at a time. The model is declared first and therefore
// destroyed last, after the facade and root built on top of it.
struct World {
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXMain> root;
    std::string folder;
    void* product = nullptr;

    // The cast is unchecked: its signature has to match that of the exported function exactly.
    // Passing null detaches the application again.
    void Attach(IRPApplication* application) {
        reinterpret_cast<void (*)(IRPApplication*)>(
            qmxwin::module_function(product, "ProbatronStandIn_Attach"))(application);
    }

    // The order matters: the facade needs the model's application and is registered before QMXMain
    // is constructed, and the product must be loaded before Attach can look up its export.
    explicit World(const std::string& modelText) {
        std::string error;
        model = qmxhost::HostModel::loadText(modelText, "bench.hostmodel.xml", &error);
        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        SetRhapsodyInterface(facade.get());
        SetUserInteractionLevel(0);
        root = std::make_unique<QMXMain>();
        GetQMXApp()->SetQMXMain(root.get());
        // The process id keeps simultaneous runs apart; Worlds within one process reuse the same
        // path one after another.
        folder = (fs::temp_directory_path() / ("qmx_goals_bench_" + std::to_string(::getpid()))).string();
        fs::create_directories(folder);
        GetQMXApp()->SetProjectDir(folder + "/");
        product = qmxwin::load_module(PROBATRON_LIBRARY, error);
        Attach(model->application().get());
        GetQMXApp()->SetProbatronDllPath(PROBATRON_LIBRARY);
    }
    // Detaches the product while the model is still alive and clears the application's pointer
    // before root is freed, so neither is left pointing at a dead object. The error_code overload
    // keeps a failed removal from throwing out of the destructor.
    ~World() {
        Attach(nullptr);
        GetQMXApp()->SetProbatronDllPath("");
        GetQMXApp()->SetQMXMain(nullptr);
        root.reset();
        SetRhapsodyInterface(nullptr);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

void BM_CreateGoals(benchmark::State& state) {
    const int classes = static_cast<int>(state.range(0));
    World world(ModelText(classes));
    BenchConfiguration configuration;
    for (int c = 0; c < classes; ++c) {
        auto entity = std::make_unique<CppClass>();
        // The entity name carries a leading "::", while the lookup in the host model below uses
        // the path without it.
        entity->name = "::Pkg::C" + std::to_string(c);
        entity->key = "CLASS|" + entity->name;
        entity->modelElement = world.model->find<IRPModelElement>("Pkg::C" + std::to_string(c));
        entity->linkedToModel = true;
        configuration.classes.push_back(std::move(entity));
        (*configuration.goalSelection)["OperationStateTransition|CLASS|::Pkg::C" + std::to_string(c)] = "*";
    }
    std::size_t made = 0;
    for (auto _ : state) {
        // Fresh maps and a counter restarted at 1 give each pass the same work.
        CPPGoalMap goals, unnumbered;
        CPPCodeLineMap codeLines, lastConditions;
        int counter = 1;
        CPPGoals goalObject(&goals, &unnumbered, &codeLines, &lastConditions, counter);
        goalObject.CreateGoals(&configuration, false);
        made = goals.size() + unnumbered.size();
        // The maps hold plain pointers, so the goals are deleted by hand, outside the measured
        // time. Destroying the maps themselves still falls into the timed part.
        state.PauseTiming();
        for (auto& entry : goals)
            delete entry.second;
        for (auto& entry : unnumbered)
            delete entry.second;
        state.ResumeTiming();
    }
    state.counters["goals"] = static_cast<double>(made);
}
BENCHMARK(BM_CreateGoals)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

std::string ClassFile(int lines) {
    std::string text = "#include \"A.h\"\n";
    int n = 1;
    for (int f = 0; n < lines; ++f) {
        const std::string s = std::to_string(f);
        text += "void A::op" + s + "(int x) {\n"
                "    NOTIFY_OPERATION(op" + s + ", op" + s + "(int), 1, A_op_SERIALIZE);\n"
                "    NOTIFY_STATE_ENTERED(\"ROOT.s" + s + "\");\n"
                "    //#[ transition t" + s + "\n"
                "    x = x + 1;\n"
                "    //#]\n"
                "    NOTIFY_TRANSITION_TERMINATED(\"t" + s + "\");\n"
                "}\n";
        n += 8;
    }
    return text;
}

void BM_AnnotateClass(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    World world(ModelText(0));
    // "Bench" is the project name set in ModelText; the two must change together.
    const std::string src = world.folder + "/Bench_QMX.tmp/src/";
    fs::create_directories(src);
    const std::string text = ClassFile(lines);
    CppClass entity;
    entity.name = "::A";
    entity.namespaceName = "::A";
    entity.file = "A.h";
    entity.inModelCode = true;
    CPPGoalMap goals;
    CPPCodeLineMap codeLines, lastConditions;
    // For a multiple of 8 this equals the number of functions ClassFile writes (10000 / 8 = 1250),
    // so each state and transition marker has an entry under its own key.
    for (int f = 0; f < lines / 8; ++f) {
        const std::string s = std::to_string(f);
        codeLines["State||ROOT.s" + s] = "A_QMXRhapProperty = " + s + ";\n";
        codeLines["Transition||t" + s] = "A_QMXRhapProperty = " + s + ";\n";
    }
    std::size_t statements = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Rewritten before each pass so that all start from identical text. The temporary stream
        // closes at the end of the statement, which puts the whole text in the file before
        // annotateClass runs.
        std::ofstream(src + "A.cpp", std::ios::binary) << text;
        // The default source folder: the project's folder, its name and "_QMX.tmp/src/".
        CPPCode code(&goals, &codeLines, &lastConditions);
        state.ResumeTiming();
        code.annotateClass(false, &entity, nullptr);
        statements = code.GetStatementList()->size();
    }
    state.counters["statements"] = static_cast<double>(statements);
}
BENCHMARK(BM_AnnotateClass)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
