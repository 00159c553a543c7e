// The road: the door sample (examples/road) staged by scripts/road-stage, loaded by the host
// stand-in, run through the add-in's pipeline, the tool stand-ins, the driver Lumdrix and the
// engine, and back as solved test cases in the saved project file. Everything runs for real (the
// window system on this thread under the real clock); nothing here times anything.
//
// QMX_ROAD_AUTHOR=FOLDER makes the run copy what the add-in wrote for the sample (the goal and
// interface files, the environment, the annotated sources) into FOLDER/expected, with the working
// folder written as @WORK_DIR@: the way expected/ is made again after the add-in changed.
#include "CPPInterface.h"
#include "QMX2RhapsodyInterface.h"
#include "QMX4Rhapsody.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXSearchDlg.h"
#include "QMXSequenceWriter.h"
#include "QMXTestCase.h"
#include "SourceInterface.h"
#include "host_model.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_clock.h"
#include "win_module.h"
#include "win_process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}


// The files the add-in writes for the sample that the prepared program is authored from.
const char* const kAgreed[] = {"Goals.QMX", "ProvidedInterface.QMX", "RequiredInterface.QMX",
                               "src/ovs.QMXEnv.cpp", "src/DoorCtrl.cpp", "src/Door.cpp"};

// Real time, with short sleeps: the add-in's waits that retry a file that is not there (the
// optional user options of each tool, the component's additional sources) would add seconds to
// every run without proving anything; what the road waits for (the tools, the driver, the run's
// end) it waits for by process ends and by looking every 200 ms of real time.
class ShortSleepClock : public qmxwin::Clock {
public:
    std::int64_t now_ms() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void sleep_ms(std::int64_t ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::int64_t>(ms, 20)));
    }
};

class door : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qmx_road_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        target = scratch + "/road";
        // 1. Stage the sample.
        const auto staged = qmxwin::run_program_and_wait(
            "/bin/sh", {"sh", QMX_SOURCE_DIR "/scripts/road-stage", QMX_BUILD_DIR, target});
        ASSERT_EQ(staged.exitStatus, 0);
        install = QMX_BUILD_DIR "/qmxroot";
        project = target + "/";
        data = target + "/DoorRoad_QMX";
        work = target + "/DoorRoad_QMX.tmp";
        code = target + "/Exe/Road";

        clockScope = std::make_unique<qmxwin::ScopedClock>(&clock);
        windows = std::make_unique<qmxui::WindowSystemScope>();
        qmxui::set_thread_main_window(&hostWindow);
        responderScope = std::make_unique<qmxui::ScopedResponder>(&user);

        std::string error;
        model = qmxhost::HostModel::load(target + "/door.hostmodel.xml", &error);
        ASSERT_TRUE(model) << error;
        // The product's library, loaded by the tool before the add-in and attached to its model.
        const std::string probatron = install + "/probatron/libProbatron.so";
        void* module = qmxwin::load_module(probatron, error);
        ASSERT_NE(module, nullptr) << error;
        using Attach = void (*)(IRPApplication*);
        auto attach = reinterpret_cast<Attach>(qmxwin::module_function(module, "ProbatronStandIn_Attach"));
        ASSERT_NE(attach, nullptr);
        attach(model->application().get());

        facade = std::make_unique<QMX2RhapsodyInterface>(model->application());
        SetRhapsodyInterface(facade.get());
        SetCleanTestPackageFunction(cleantestpackage_func);
        InstallComponentFactory();
        app = GetQMXApp();
        app->SetInstallDir(install);
        app->SetProbatronDllPath(probatron);
        app->SetProjectDir(project);
        app->SetWorkingDir(data);
        InitLogFiles();
        ClearMessageLog();
        LoadProject();
        SetUserInteractionLevel(0);
    }

    void TearDown() override {
        if (app != nullptr) {
            if (CPPInterface* driver = GetQMXEntry()->GetGenerationDriver()) driver->Cleanup();
            app->SetQMXMain(nullptr);
        }
        root.reset();
        SetRhapsodyInterface(nullptr);
        SetComponentFactory({});
        SetUserInteractionLevel(1);
        responderScope.reset();
        qmxui::set_thread_main_window(nullptr);
        windows.reset();
        clockScope.reset();
        if (!HasFailure() && std::getenv("QMX_ROAD_AUTHOR") == nullptr) fs::remove_all(scratch);
    }

    // The project file of the data folder, in a fresh project root.
    void LoadProject() {
        app->SetQMXMain(nullptr);
        root = std::make_unique<QMXMain>();
        app->SetQMXMain(root.get());
        ASSERT_TRUE(root->InitQMXData());
        std::vector<QMXAbstractComponent*> components;
        root->GetComponents(components);
        ASSERT_EQ(components.size(), 1u);
        component = components[0];
        configuration = root->GetFirstConfiguration(component);
        ASSERT_NE(configuration, nullptr);
    }

    // 2. One run, as the non-interactive wait serves it: the UI loop until run in progress clears,
    // looked at every 200 ms; then, unless told not to, the save the host's save makes. The run's
    // end code.
    int Run(bool save = true) {
        EXPECT_TRUE(GetQMXEntry()->StartSearching(configuration));
        while (app->IsRunInProgress()) qmxui::run_until([] { return false; }, 200);
        if (save) {
            EXPECT_TRUE(root->SaveXML());
        }
        return app->GetLastSearchCode();
    }

    // The statuses of the configuration's goals, by key.
    std::map<std::string, std::string> Statuses() {
        std::vector<QMXTestCase*> goals;
        root->GetTestCases(configuration, goals);
        std::map<std::string, std::string> statuses;
        for (QMXTestCase* goal : goals) statuses[goal->TYPE + "|" + goal->KEY] = goal->STATUS;
        return statuses;
    }

    std::vector<std::string> Logged(int severity) {
        std::vector<LogMessageRef> records;
        SelectLogMessages(records, 1, -1, 7, 7, 3, "");
        std::vector<std::string> texts;
        for (const auto& r : records)
            if (severity < 0 || r->GetSeverity() == severity) texts.push_back(r->GetText());
        return texts;
    }

    std::string scratch, target, install, project, data, work, code;
    std::shared_ptr<qmxhost::HostModel> model;
    std::unique_ptr<QMX2RhapsodyInterface> facade;
    std::unique_ptr<QMXMain> root;
    CQMX4RhapsodyApp* app = nullptr;
    QMXAbstractComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    qmxui::ScriptedResponder user;
    qmxui::Window hostWindow;
    ShortSleepClock clock;
    std::unique_ptr<qmxwin::ScopedClock> clockScope;
    std::unique_ptr<qmxui::WindowSystemScope> windows;
    std::unique_ptr<qmxui::ScopedResponder> responderScope;
};

TEST_F(door, TheSampleRunsToSolvedTestCasesAndABadRoadKeepsThem) {
    // 2. The run, and the save. The component has no entity list yet: the run asks whether to
    // synchronise first (25630), and the user says Yes.
    user.push(qmxui::Answer::Yes);
    ASSERT_EQ(Run(), 0) << ::testing::PrintToString(Logged(-1));
    EXPECT_FALSE(app->IsSearchRunning());

    // 3. The synchronisation ran (asked once; the run clears the working folder afterwards, so
    // only the component's entity list and the source model show it, with the target
    // configuration the run writes again).
    int asked = 0;
    for (const auto& request : user.requests()) asked += request.text.find("needs synchronization") != std::string::npos;
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Read(component->GetDataFolder() + "/Tovari.txt").empty());
    int linked = 0;
    for (const auto& [key, entity] : component->GetSourceInterface()->GetEntities()) linked += entity->linkedToModel;
    EXPECT_GT(linked, 0);
    for (const char* name : {"cfgTargetConfig.xml", "tmp/targetconfig.xml", "invokebrasken.txt",
                             "invokeDastrelper.txt", "invokeStubber.txt", "src/stub.Fullmodel.cpp",
                             "src/stub.Fullmodel.cpp.ovs", "invoke.txt", "SGinfo", "TestVectors.QMX",
                             "stop.QMX"})
        EXPECT_TRUE(fs::exists(work + "/" + name)) << name;
    const std::string full = Read(work + "/src/Fullmodel.cpp");
    EXPECT_EQ(full.rfind("static int DoorCtrl_QMXRhapProperty = -1;\n", 0) == 0 ||
                  full.find("\nstatic int DoorCtrl_QMXRhapProperty = -1;\n") != std::string::npos,
              true);
    EXPECT_NE(full.find("static int Door_QMXRhapProperty = 0;\n"), std::string::npos);
    EXPECT_NE(full.find("#include \"Cygwin.cpp\"\n"), std::string::npos);

    // The agreement of the prepared pieces with what the add-in writes.
    const char* author = std::getenv("QMX_ROAD_AUTHOR");
    for (const char* name : kAgreed) {
        const std::string written = Replaced(Read(work + "/" + name), work, "@WORK_DIR@");
        if (author != nullptr) Write(std::string(author) + "/expected/" + name, written);
        EXPECT_EQ(written, Read(std::string(QMX_SOURCE_DIR "/examples/road/expected/") + name))
            << name << " differs from examples/road/expected: the prepared program "
            << "(road_model.ovs, road_env.ovs) must be authored again from the new file";
    }

    // The end: the window shows 26224 with Close enabled.
    QMXSearchDlg* progress = GetQMXEntry()->GetProgressWindow();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->IsFinished());
    EXPECT_NE(progress->GetControlText(QMXSearchDlg::IDC_STATUS).find("TestCase Generation Finished."),
              std::string::npos);
    qmxui::Window* close = progress->child(QMXSearchDlg::IDC_CLOSE);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->enabled());

    // Every goal of DoorCtrl's states and transitions and every event goal is solved.
    const std::map<std::string, std::string> statuses = Statuses();
    EXPECT_EQ(statuses.size(), 17u);
    for (const auto& [goal, status] : statuses) EXPECT_EQ(status, "solved") << goal;

    // The traces: the unlock with 4711 and the motor's moves; one mapping line a trace.
    const std::string traces = Read(configuration->GetDataFolder() + "/traces.xml");
    int traceCount = 0;
    for (std::size_t at = 0; (at = traces.find("<trace ", at)) != std::string::npos; ++at) ++traceCount;
    EXPECT_GT(traceCount, 0);
    const std::size_t unlock = traces.find("\t\t\t\t\tevUnlock\n");
    ASSERT_NE(unlock, std::string::npos);
    EXPECT_NE(traces.find("\t\t\t\t\t4711\n", unlock), std::string::npos);
    EXPECT_NE(traces.find("\t\t\t\t\tup\n"), std::string::npos);
    // The trace of the state closed tells the tester to wait: the door reaches closed only on
    // time-outs, which pass as waits (TP) with the time of the later steps past zero.
    std::string closedTrace;
    {
        std::vector<QMXTestCase*> goals;
        root->GetTestCases(configuration, goals);
        for (QMXTestCase* goal : goals)
            if (goal->TYPE == "State" && goal->KEY.find("|ROOT.closed|") != std::string::npos)
                closedTrace = goal->TRACE_IDS.substr(0, goal->TRACE_IDS.find('|'));
    }
    const std::size_t closedAt = traces.find("<trace id=\"" + closedTrace + "\"");
    ASSERT_NE(closedAt, std::string::npos) << closedTrace;
    const std::string closed = traces.substr(closedAt, traces.find("</trace>", closedAt) - closedAt);
    const std::size_t wait = closed.find("<TP>");
    ASSERT_NE(wait, std::string::npos) << closed;
    EXPECT_NE(closed.find("timestr=\"(00:00:0", wait), std::string::npos) << closed;
    EXPECT_EQ(closed.find("timestr=\"(00:00:000) \"", wait), std::string::npos) << closed;
    int mappings = 0;
    for (char c : Read(work + "/traceMapping.txt")) mappings += c == '\n';
    EXPECT_EQ(mappings, traceCount);
    EXPECT_EQ(configuration->modelGoalsReached, 17);

    // The log holds no error record: the check's request for the synchronisation is information.
    const std::string log = Read(project + "qmx.log");
    int errors = 0;
    for (std::size_t at = 0; (at = log.find("SEVERITY: ERROR", at)) != std::string::npos; ++at) ++errors;
    EXPECT_EQ(errors, 0) << log;
    EXPECT_NE(log.find("needs to be updated"), std::string::npos) << log;

    std::cout << "road: " << statuses.size() << " of " << statuses.size() << " goals solved, "
              << traceCount << " traces, working folder " << work << "\n";

    // The saved project, loaded into a fresh project root, holds the solved test cases.
    LoadProject();
    EXPECT_EQ(Statuses(), statuses);
    std::vector<QMXTestCase*> goals;
    root->GetTestCases(configuration, goals);
    for (QMXTestCase* goal : goals) EXPECT_NE(goal->TRACE_IDS.find(".trace"), std::string::npos) << goal->KEY;

    // 4. A second run: the same goals solved, the same statuses.
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Statuses(), statuses);

    // 5. A bad road: without the prepared program the compiler stand-in fails, the engine writes
    // no results; the run ends with 2 and reports code 3 with the error files, and the project
    // file as the start saved it keeps the solved test cases.
    fs::remove(code + "/Fullmodel.cpp.ovs");
    ClearMessageLog();
    model->hooks().clearRecords();
    EXPECT_EQ(Run(false), 2);
    EXPECT_FALSE(app->IsSearchRunning());
    EXPECT_FALSE(app->IsRunInProgress());
    EXPECT_FALSE(fs::exists(work + "/TestVectors.QMX"));
    bool reported = false;
    for (const std::string& text : Logged(-1))
        reported = reported || text.find("Unsupported Cpp Constructs found in the model") != std::string::npos;
    EXPECT_TRUE(reported) << ::testing::PrintToString(Logged(-1));
    bool copied = false;
    for (const std::string& record : model->hooks().records())
        copied = copied || record.rfind("writeToOutputWindow TestCase generation errors|", 0) == 0;
    EXPECT_TRUE(copied);
    LoadProject();
    EXPECT_EQ(Statuses(), statuses);
}

}  // namespace
