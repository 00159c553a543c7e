// The preparation of a run and its pipeline, with the real tool stand-ins, up to the start of the
// worker thread (replaced here by a start that only records the pipeline).
#include "pipeline_fixture.h"

#include "arch_builder.h"
#include "CPPCoverage.h"
#include "CPPExtern.h"
#include "CPPGoals.h"
#include "CPPInterface.h"
#include "CPPTesting.h"
#include "ExplorerThreadProc.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXErrorHandler.h"
#include "QMXMessageLog.h"
#include "QMXMain.h"
#include "QMXTestCase.h"
#include "RunListener.h"
#include "SourceInterface.h"
#include "ui_system.h"
#include "win_file.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

Strings SortedLines(const std::string& text) {
    Strings lines;
    std::size_t begin = 0;
    for (std::size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
        lines.push_back(text.substr(begin, end - begin));
    std::sort(lines.begin(), lines.end());
    return lines;
}

TEST_F(PipelineTest, ARunWritesTheEngineInputsAndRunsTheTools) {
    // The preparing texts the run tells its listeners.
    Strings& texts = listener.preparing;

    ASSERT_TRUE(Run()) << ::testing::PrintToString(Logged());
    EXPECT_EQ(started, driver->GetPipeline());
    EXPECT_EQ(texts, (Strings{"Generating Test Generation Environment", "Instrumenting source files",
                              "Analyzing Model for Test Generation", "Preparing Model for Test Generation Phase I",
                              "Preparing Model for Test Generation Phase II"}));
    // Goals.QMX: the active structural goals' lines in the map's order, then END.
    std::string goals;
    for (const auto& [condition, goal] : *driver->GetGoalMap())
        if (goal->active) goals += condition + "\n";
    EXPECT_FALSE(goals.empty());
    EXPECT_EQ(Read(working + "/Goals.QMX"), goals + "END\n");
    for (const char* file : {"ProvidedInterface.QMX", "RequiredInterface.QMX", "src/ovs.QMXEnv.cpp",
                             "src/brasken.Fullmodel.cpp", "src/dastrel.Fullmodel.cpp", "src/stub.Fullmodel.cpp"})
        EXPECT_TRUE(Exists(working + "/" + file)) << file;
    // The stub list: each class's name with "::" as ";;".
    const std::string single = Read(working + "/stub.attribute.single.QMX");
    EXPECT_EQ(single.substr(single.size() - 26), ";;Pkg;;A;;QMXRhapProperty\n");

    // A second run starts with an empty code-line map and keeps the last conditions of elements
    // it does not visit; the listeners learn its preparation again.
    (*driver->GetCodeLineMap())["Class|Stale"] = "stale = 1;\n";
    (*driver->GetLastConditionMap())["Class|Kept"] = "kept = 1";
    texts.clear();
    ASSERT_TRUE(Run());
    EXPECT_EQ(texts.size(), 5u);
    EXPECT_EQ(driver->GetCodeLineMap()->count("Class|Stale"), 0u);
    EXPECT_EQ(driver->GetLastConditionMap()->count("Class|Kept"), 1u);
    EXPECT_EQ(SortedLines(Read(working + "/Goals.QMX")), SortedLines(goals + "END\n"));
}

// A run tells its listeners each step in order: the goals shown so far go, the preparation begins
// with its texts, the run's goals, its code goals and the start; then, on the worker, the end of
// the driver program with the final read and, without results, the withdrawal, the report and the
// end, whose restore of the previous results drops the goals again.
TEST_F(PipelineTest, TheStepsOfARunReachItsListenersInOrder) {
    CPPInterface::SetExplorerStart([this](CPPAppTesting& pipeline) {
        started = &pipeline;
        processes.failStart = true;  // the driver program cannot start: no result file
        return pipeline.startExplorerRun();
    });
    EndRun(RunEnd::kNone, nullptr);
    listener.steps.clear();
    driver->GenerateTraces(configuration);
    ASSERT_NE(started, nullptr) << ::testing::PrintToString(Logged());
    started->JoinRunThread();
    processes.failStart = false;
    const std::string start = "started " + started->getWorkFolder() + " " +
                              std::to_string(ExplorerTimeLimit(configuration));
    EXPECT_EQ(listener.steps,
              (Strings{"goals dropped", "preparation begun", "goals", "preparing Generating Test Generation Environment",
                       "preparing Instrumenting source files", "preparing Analyzing Model for Test Generation",
                       "preparing Preparing Model for Test Generation Phase I",
                       "preparing Preparing Model for Test Generation Phase II", "code goals", start,
                       "preparation over", "driver ended", "withdrawn, closed", "preparation over", "withdrawn",
                       "goals dropped", "finished 2"}));
}

// With code coverage, the annotation tool's condition goals follow the structural goals in
// Goals.QMX, numbered from the one after the structural goals' last number.
TEST_F(PipelineTest, WithCodeCoverageTheGoalListEndsWithTheConditionGoals) {
    configuration->CODE_COVERAGE = true;
    // An operation of the class: the conditions inside it are goals of the run.
    LoadEntities("ROUTINE \";;Pkg;;A;;run\" r1 FILE \"" + code +
                 "/Same.h\" LINE 2 IN ;;Pkg;;A public DEFINED PNAMES( ) TNAMES( void ) CNAMES( \"void\" ) "
                 "IDENT run_1  OOVMNAME run_o\n");
    // The tool's stand-in copies the condition list prepared beside the run's Fullmodel.cpp. The
    // list is written at the tool's start (the include-folder question is its first step, after
    // the structural goals), from the number the run then holds.
    int first = -1;
    CPPExtern::SetIncludeFolderProbe([&](std::shared_ptr<IRPConfiguration>) {
        first = static_cast<int>(configuration->goalNumber) + 1;
        const std::string n = std::to_string(first);
        const std::string file = working + "/src/Same.cpp";
        Write(working + "/src/Fullmodel.cpp.cep.txt",
              // A decision of two conditions (four goals) and the entry of the operation.
              "begin bool\nstart:\n" + file + "\n3\n1\nu\nu\nu\nu\nu\nu\n3\n1\nROUTINE|::Pkg::A::run\n"
              "f:run c:A n:Pkg\ncond=" + n + "+1*a+2*b\nexpr=a && b\nu\n"
              "begin routine\n" + file + "\n1\nu\nROUTINE|::Pkg::A::run\nf:run c:A n:Pkg\ncond=" +
                  std::to_string(first + 4) + "\n");
        return std::string();
    });
    ASSERT_TRUE(Run()) << ::testing::PrintToString(Logged());
    ASSERT_GT(first, 1);
    std::string expected;
    for (const auto& [condition, goal] : *driver->GetGoalMap())
        if (goal->active) expected += condition + "\n";
    EXPECT_FALSE(expected.empty());
    for (int goal = first; goal <= first + 4; ++goal) expected += "cond = " + std::to_string(goal) + "\n";
    EXPECT_EQ(Read(working + "/Goals.QMX"), expected + "END\n");
    // The tool was told the same first number (it warns when the list begins elsewhere).
    EXPECT_EQ(Read(working + "/Warnings.QMX").find("condition list begins"), std::string::npos);
    EXPECT_EQ(driver->GetPipeline()->GetCoverage()->GetCodeGoals().size(), 2u);
}

// Goals that do not reach the project tree (here: the goals of a class that is not animated)
// are the driver's; the worker may read the goal maps from its start on.
TEST_F(PipelineTest, LooseGoalsAreTakenOverBeforeTheWorkerStartsAndAGoalTheTreeTookIsNotFreed) {
    // The class is not animated: its goals stay inactive, and the run goes on at OK.
    SetElementProperty("Pkg::A", "CPP_CG.Class.Animate", "False");
    responder.push(qmxui::Answer::Ok);
    QMXMain* tree = GetQMXApp()->GetQMXMain();
    ASSERT_NE(tree, nullptr);
    int loose = 0;
    int notAdopted = 0;
    QMXTestCase* placed = nullptr;
    CPPInterface::SetExplorerStart([&](CPPAppTesting& pipeline) {
        started = &pipeline;
        for (const CPPGoalMap* map : {driver->GetGoalMap(), driver->GetUnnumberedGoalMap()})
            for (const auto& [condition, goal] : *map) {
                if (goal == nullptr || tree->IsInTree(goal)) continue;
                ++loose;
                notAdopted += !driver->IsAdoptedGoal(goal);
                // As the worker's import may do later: the tree takes one of them.
                if (placed == nullptr && tree->InsertObject(configuration, goal)) placed = goal;
            }
        return true;
    });
    ASSERT_TRUE(Run()) << ::testing::PrintToString(Logged());
    EXPECT_GT(loose, 0);
    EXPECT_EQ(notAdopted, 0);
    ASSERT_NE(placed, nullptr);
    // The run's end gives the placed goal to the tree; the next run, which deletes the tree's
    // goals of the configuration, frees the other ones once.
    started->searchDone(RunEnd::kResults, configuration);
    EXPECT_FALSE(driver->IsAdoptedGoal(placed));
    ASSERT_TRUE(Run());
    EXPECT_FALSE(tree->IsInTree(placed));
}

// The line after the constructor's notification of one class; generated code writes it on a line
// of its own after the constructor's opening.
TEST_F(PipelineTest, ALineGoesAfterTheConstructorNotificationOfTheClass) {
    ASSERT_TRUE(Run());  // the driver knows the run's configuration
    const std::string a = "Pkg::A::A() :\n    OMReactive()\n{\n    NOTIFY_CONSTRUCTOR(A, A(), 0, A_SERIALIZE);\n";
    const std::string rest = "}\nPkg::B::B() {\n    NOTIFY_CONSTRUCTOR(B, B(), 0, B_SERIALIZE);\n}\n"
                             "void Pkg::A::run() {\n    NOTIFY_OPERATION(run, run(), 0, run_SERIALIZE);\n}\n"
                             "Pkg::A::A(int n) : NOTIFY_REACTIVE_CONSTRUCTOR(A) {\n}\n";
    Write(code + "/Same.cpp", a + rest);
    Write(code + "/Same.h", "class A;\n");
    const RPModelElementPtr element = model->find<IRPModelElement>("Pkg::A");
    EXPECT_TRUE(driver->InsertLineAfterConstructorNotify(element, "    added();"));
    std::string expected = a + "    added();\n" + rest;
    expected.insert(expected.size() - 2, "    added();\n");  // after the one-line constructor too
    EXPECT_EQ(Read(code + "/Same.cpp"), expected);
    EXPECT_EQ(Read(code + "/Same.h"), "class A;\n");
    EXPECT_FALSE(Exists(code + "/Same.cpp.tmp"));

    // A file that cannot be written whole keeps what it held.
    qmxwin::set_write_fault(code + "/Same.cpp", ENOSPC);
    EXPECT_FALSE(driver->InsertLineAfterConstructorNotify(element, "    again();"));
    qmxwin::clear_file_faults();
    EXPECT_EQ(Read(code + "/Same.cpp"), expected);
    EXPECT_FALSE(Exists(code + "/Same.cpp.tmp"));
}

TEST_F(PipelineTest, AnOutOfDateConfigurationIsSynchronisedOnYesAndTheRunGoesOn) {
    // No entity list yet: the run asks; the source parser's stand-in takes the list prepared
    // beside the main file.
    fs::remove(component->GetDataFolder() + "/Tovari.txt");
    Write(code + "/MainP.cpp.tovari.txt", "CLASS \";;Pkg;;A\" c1 FILE \"" + code + "/Same.h\" LINE 1  OOVMNAME A\n");
    responder.push(qmxui::Answer::Yes);
    model->hooks().clearRecords();
    ASSERT_TRUE(Run()) << ::testing::PrintToString(Logged());
    // One question (the synchronisation's own messages aside).
    ASSERT_FALSE(responder.requests().empty());
    EXPECT_NE(responder.requests()[0].text.find("needs synchronization"), std::string::npos);
    int questions = 0;
    for (const auto& request : responder.requests())
        questions += request.text.find("needs synchronization") != std::string::npos;
    EXPECT_EQ(questions, 1);
    EXPECT_GT(Read(component->GetDataFolder() + "/Tovari.txt").size(), 0u);
    int clears = 0;
    for (const std::string& record : model->hooks().records())
        clears += record.rfind("clearOutputWindow", 0) == 0;
    EXPECT_EQ(clears, 2);
}

TEST_F(PipelineTest, AFailureOfThePipelineEndsTheRunWithItsReport) {
    const std::string config = install + "/config";
    ArchBuilder arch;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string logged;  // the start of the report's first record
    };
    const Case cases[] = {
        {"source folder", [&] { qmxwin::set_file_fault(working + "/src", EACCES); },
         "Error: Could not create working directory " + working + "/src/\nCannot generate TestCases."},
        {"no generated code", [&] { fs::rename(code, base + "/hidden"); fs::create_directories(code); },
         "Error: Collecting cpp source files of model failed, cannot generate TestCases."},
        {"annotation not merged",
         [&] {
             // Fullmodel.cpp turns unwritable between its making and the annotation (at the
             // question about the class without animation).
             SetElementProperty("Pkg::A", "CPP_CG.Class.Animate", "False");
             responder.onQuestion = [&](const qmxui::MessageBoxRequest&) {
                 qmxwin::set_file_fault(working + "/src/Fullmodel.cpp", EACCES);
             };
             responder.push(qmxui::Answer::Ok);
         },
         "Error: Adding coverage criteria to cpp source files failed, cannot generate TestCases."},
        {"interface files", [&] { qmxwin::set_file_fault(working + "/ProvidedInterface.QMX", EACCES); },
         "Error: Writing Interface file failed, cannot generate TestCases."},
        {"test environment not written",
         [&] {
             qmxwin::set_file_fault(working + "/src/ovs.QMXEnv.cpp", EACCES);
             responder.push(qmxui::Answer::Cancel);
         },
         "Error: Could not generate code for the model."},
        {"no annotated source",
         [&] { Write(config + "/Brasken_options.QMX", "--config_xml\n" + base + "/missing.xml\n"); },
         "\nCpp Errors found in the model:\n\t"},
        {"goal file cancelled",
         [&] {
             qmxwin::set_file_fault(working + "/Goals.QMX", EACCES);
             responder.push(qmxui::Answer::Cancel);
         },
         "Error: Writing Goals File failed. Could not generate TestCases."},
        {"rewriting tool errors", [&] { Write(config + "/dastrel_options.QMX", "--report\na.cpp:1: error: bad\n"); },
         "\nCpp Errors found in the model:\n\t"},
        {"stub generator errors", [&] { Write(config + "/stub_options.QMX", "--report\na.cpp:1: error: bad\n"); },
         "\nCpp Errors found in the model:\n\t"},
        {"rewriting tool not started",
         [&] { qmxwin::set_write_fault(working + "/invokeDastrelper.sh", ENOSPC); },
         "Error: Unknown Error. Errorcode: 11"},
        // Last: the component keeps the test architecture.
        {"traced path the environment cannot follow",
         [&] {
             // The part is multiple, the path names no instance; the check before the run only
             // asks that the path leads somewhere.
             arch.NewContext(component, "Ctx");
             arch.Part(arch.context, "itsA", arch.Sut("A"), "3");
             configuration->SetInterfaceValue(classKey, "Ctx.itsA", false);
         },
         "Error: Writing Interface file failed, cannot generate TestCases."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_FALSE(Run());
        EXPECT_EQ(GetQMXApp()->GetLastSearchCode(), 1);
        const Strings logged = Logged();
        EXPECT_NE(std::find_if(logged.begin(), logged.end(),
                               [&c](const std::string& text) { return text.starts_with(c.logged); }),
                  logged.end())
            << ::testing::PrintToString(logged);
        qmxwin::clear_file_faults();
        responder.onQuestion = nullptr;
        SetElementProperty("Pkg::A", "CPP_CG.Class.Animate", "");
        configuration->RemoveInterfaceValue(classKey, true);
        for (const char* file : {"Brasken_options.QMX", "dastrel_options.QMX", "stub_options.QMX"})
            fs::remove(config + "/" + file);
        if (fs::exists(base + "/hidden")) {
            fs::remove_all(code);
            fs::rename(base + "/hidden", code);
        }
    }
}

TEST_F(PipelineTest, ARunThatFailsOrIsRefusedLeavesThePreviousResultsAsTheyWere) {
    // The configuration holds a run's results: its files and a solved test case naming a trace.
    const std::string folder = configuration->GetDataFolder();
    const std::map<std::string, std::string> files = {
        {"traces.xml", "<traces>\n\t<trace id=\"QMX_Conf0.trace1\" number=\"1\"/>\n</traces>\n"},
        {"RhapQMXTCGenReport.xml", "<report/>\n"},
        {"stms.QMX", "IF|a.cpp|1||f\n"}};
    for (const auto& [name, text] : files)
        Write(folder + "/" + name, text);
    auto* solved = new QMXTestCase();
    solved->NAME = "closed";
    solved->KEY = "State|closed";
    solved->STATUS = "solved";
    solved->TRACE_IDS = "QMX_Conf0.trace1|";
    ASSERT_TRUE(root->InsertObject(configuration, solved));
    auto testCases = [this] {
        std::vector<QMXTestCase*> list;
        root->GetTestCases(configuration, list);
        Strings out;
        for (QMXTestCase* t : list)
            out.push_back(t->NAME + "/" + t->STATUS + "/" + t->TRACE_IDS);
        return out;
    };
    const Strings before = testCases();
    auto unchanged = [&](const char* what) {
        SCOPED_TRACE(what);
        for (const auto& [name, text] : files)
            EXPECT_EQ(Read(folder + "/" + name), text) << name;
        EXPECT_FALSE(fs::exists(folder + "/results.previous"));
        EXPECT_EQ(testCases(), before);
    };

    // A search mode the run does not know: refused before anything changes, naming field and value.
    configuration->SEARCH_MODE = 7;
    EXPECT_FALSE(Run());
    EXPECT_EQ(GetQMXApp()->GetLastSearchCode(), 1);
    const Strings logged = Logged();
    EXPECT_NE(std::find_if(logged.begin(), logged.end(),
                           [](const std::string& t) { return t.find("SEARCH_MODE 7") != std::string::npos; }),
              logged.end())
        << ::testing::PrintToString(logged);
    unchanged("search mode");
    configuration->SEARCH_MODE = 0;

    // A run that fails after it set the previous results aside puts them back.
    qmxwin::set_file_fault(working + "/src", EACCES);
    EXPECT_FALSE(Run());
    qmxwin::clear_file_faults();
    EXPECT_EQ(GetQMXApp()->GetLastSearchCode(), 1);
    unchanged("failed run");
}

// After the host's stop (a stop signal) nothing of the run starts or waits: the preparation starts
// no tool, the collection neither reads nor waits for the stopped driver's files, nothing is
// reported, and every file set aside comes back.
TEST_F(PipelineTest, AfterTheApplicationsStopTheRunWaitsForNothingAndPutsThePreviousResultsBack) {
    const std::string folder = configuration->GetDataFolder();
    std::map<std::string, std::string> files;
    for (const char* name : {"traces.xml", "RhapQMXTCGenReport.xml", "RhapQMXTCGenReport.txt", "RhapQMXTCGenReport.html"})
        files[name] = std::string("previous ") + name + "\n";
    for (const auto& [name, text] : files)
        Write(folder + "/" + name, text);
    struct StopWithdrawn {
        ~StopWithdrawn() { qmxui::request_application_stop(false); }
    } withdraw;
    auto unchanged = [&](const char* what, const Strings& logged) {
        SCOPED_TRACE(what);
        for (const auto& [name, text] : files)
            EXPECT_EQ(Read(folder + "/" + name), text) << name;
        EXPECT_FALSE(fs::exists(folder + "/results.previous"));
        EXPECT_EQ(Logged(), logged);
    };

    // The stop during the search: the driver was ended and its result file names a trace it never
    // wrote.
    ASSERT_TRUE(Run()) << ::testing::PrintToString(Logged());
    ASSERT_FALSE(driver->GetGoalMap()->empty());
    Write(working + "/TestVectors.QMX", driver->GetGoalMap()->begin()->first + "\n" + working + "/G_5.txt\n" +
                                            working + "/T_5.txt\nEND\n");
    const std::int64_t slept = clock.slept_ms();
    const Strings prepared = Logged();
    qmxui::request_application_stop();
    started->collectResults(1);
    EXPECT_EQ(clock.slept_ms(), slept);
    EXPECT_EQ(GetQMXApp()->GetLastSearchCode(), static_cast<int>(RunEnd::kNotImported));
    unchanged("stopped search", prepared);

    // The stop before the run: no tool starts.
    const std::size_t starts = processes.starts.size();
    EXPECT_FALSE(Run());
    EXPECT_EQ(processes.starts.size(), starts);
    EXPECT_EQ(clock.slept_ms(), slept);
    unchanged("stopped preparation", Strings{});
}

TEST_F(PipelineTest, TheWarningsCheckAfterATool) {
    // Errors left, none left, and no extraction at all.
    Write(working + "/Warnings.QMX", "a.cpp:1: warning: w\n\na.cpp:2: error: e\n");
    EXPECT_TRUE(CheckWarningsFile());
    EXPECT_FALSE(Exists(working + "/Warnings.QMX_tmp"));
    Write(working + "/Warnings.QMX", "a.cpp:1: warning: w\n");
    EXPECT_FALSE(CheckWarningsFile());
    qmxwin::set_file_fault(working + "/Warnings.QMX_tmp", EACCES);
    EXPECT_TRUE(CheckWarningsFile());
}

}  // namespace
