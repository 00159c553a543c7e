// The end of a run after the driver program: the result collection over the files a driver
// stand-in leaves, and the worker's handling of what goes wrong on the way.
#include "entry_fixture.h"

#include "CPPTesting.h"
#include "QMX4Rhapsody.h"
#include "QMXAbstractComponent.h"
#include "QMXAccessors.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "QMXSearchDlg.h"
#include "QMXTestCase.h"
#include "RunListener.h"
#include "RunClock.h"
#include "ui_system.h"
#include "win_file.h"

#include <gmock/gmock.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;

namespace {

// A pipeline whose collection fails with an exception that is not a failure code.
class ThrowingPipeline : public CPPAppTesting {
public:
    using CPPAppTesting::CPPAppTesting;
    void collectResults(int) override { throw std::runtime_error("the collection broke"); }
};

class ExplorerRunTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        Connect();
        Invoke();
        app = GetQMXApp();
        root = app->GetQMXMain();
        ASSERT_NE(root, nullptr);
        component = root->CreatNewQMXComponent("P::A");
        configuration = root->CreateNewQMXConfiguration(component, nullptr);
        ASSERT_NE(configuration, nullptr);
        work = project + "Shop_QMX.tmp";
        fs::create_directories(work);
        BeforeTheRun();
        // A run whose preparation is over: both flags stay set until this test's pipeline ends
        // the run (the installed run waits until the test lets it go).
        CPPInterface::SetRunFunction([this](QMXConfiguration*) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            return 1;
        });
        ASSERT_TRUE(GetQMXEntry()->StartSearching(configuration));
        started_ = true;
        driver = GetQMXEntry()->GetGenerationDriver();
        ASSERT_NE(driver, nullptr);
        progress = GetQMXEntry()->GetProgressWindow();
        ASSERT_TRUE(progress);
        // One structural goal of the run, in the project tree and in the driver's goal map.
        if (goal == nullptr) {
            goal = new QMXTestCase();
            goal->TYPE = "State";
            goal->KEY = "State|ROOT.on|-1";
            goal->STATUS = "notsolved";
            ASSERT_TRUE(root->InsertObject(configuration, goal));
        }
        (*driver->GetGoalMap())["A_QMXRhapProperty = 1"] = goal;
    }
    // What a case needs in the project before the set-up's run starts (it may place the goal).
    virtual void BeforeTheRun() {}

    void TearDown() override {
        Finish();
        if (driver != nullptr) driver->GetGoalMap()->clear();
        CPPInterface::SetRunFunction(nullptr);
        EntryTest::TearDown();
    }

    // The driver stand-in: a script that leaves the files the case needs.
    void Driver(const std::string& body) {
        WriteAll(install + "/install/Lumdrix", "#!/bin/sh\nW='" + work + "'\n" + body);
        fs::permissions(install + "/install/Lumdrix", fs::perms::owner_all);
    }
    // The files of a run that reached the goal with one trace.
    static std::string Results(bool coverageFile) {
        std::string s =
            "printf 'A_QMXRhapProperty = 1\\n%s/g1.txt\\n%s/t1.txt\\nEND\\n' \"$W\" \"$W\" >\"$W/TestVectors.QMX\"\n"
            "printf 'A_QMXRhapProperty = 1\\n' >\"$W/g1.txt\"\n"
            ": >\"$W/t1.txt\"\n";
        if (coverageFile) s += "printf 'END\\n' >\"$W/TestVectors.QMX.cov\"\n";
        return s;
    }

    // Starts the pipeline's run and serves the user-interface thread until the run has ended.
    int Run(std::unique_ptr<CPPAppTesting> made = nullptr) {
        pipeline = made ? std::move(made)
                        : std::make_unique<CPPAppTesting>(driver, configuration, driver->GetGoals());
        EXPECT_TRUE(pipeline->startExplorerRun());
        qmxui::wait_while([this] { return app->IsRunInProgress(); });
        // What the log held when the run ended: a report must come before the end, for the next
        // run may start at once.
        loggedAtEnd = Logged();
        pipeline->JoinRunThread();
        return app->GetLastSearchCode();
    }
    // Lets the installed run end and waits for it, then for the pipeline's worker.
    void Finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        // The end code is recorded before the run flag clears: a run that a case starts next must
        // not have its flag cleared by this one.
        if (started_) qmxui::wait_while([this] { return app->GetLastSearchCode() != 1 || app->IsRunInProgress(); });
        started_ = false;
        pipeline.reset();
    }

    CQMX4RhapsodyApp* app = nullptr;
    QMXMain* root = nullptr;
    QMXAbstractComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    CPPInterface* driver = nullptr;
    QMXSearchDlg* progress = nullptr;
    QMXTestCase* goal = nullptr;
    std::unique_ptr<CPPAppTesting> pipeline;
    std::string work;
    std::vector<std::string> loggedAtEnd;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    bool started_ = false;
};

// A driver program that ignores the stop request and hangs does not hang the wait for the run's
// worker: after the stop wait the driver is stopped (and that is logged), and the worker ends.
TEST_F(ExplorerRunTest, AHungDriverDoesNotHangTheWaitForTheWorker) {
    const std::string pidFile = project + "hung.pid";
    Driver("trap '' TERM INT\nsleep 600 &\necho $! >'" + pidFile + ".tmp'\nmv '" + pidFile + ".tmp' '" + pidFile +
           "'\nwait\n");
    pipeline = std::make_unique<CPPAppTesting>(driver, configuration, driver->GetGoals());
    ASSERT_TRUE(pipeline->startExplorerRun());
    while (!fs::exists(pidFile))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    pipeline->JoinRunThread();
    EXPECT_TRUE(pipeline->HasRunEnded());
    EXPECT_THAT(Logged(), Contains(HasSubstr(LoadMessage(25893))));
}

TEST_F(ExplorerRunTest, AResultFileIsImportedAndTheWindowShowsTheEnd) {
    SetUserInteractionLevel(0);
    // Error files of an earlier run go before the driver starts.
    for (const char* name : {"Warnings.QMX", "Errors.QMX", "anaerrors.txt", "typeerrors.txt"})
        WriteAll(work + "/" + name, "old\n");
    Driver("for f in Warnings.QMX Errors.QMX anaerrors.txt typeerrors.txt; do [ -e \"$W/$f\" ] && echo \"$f\" >>\"$W/left.txt\"; done\n" +
           Results(true));
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(app->IsSearchRunning());
    EXPECT_FALSE(Exists(work + "/left.txt"));
    EXPECT_TRUE(Exists(work + "/invoke.txt"));
    EXPECT_TRUE(Exists(work + "/stop.QMX"));
    EXPECT_EQ(goal->STATUS, "solved");
    EXPECT_THAT(goal->TRACE_IDS, EndsWith(".trace1|"));
    EXPECT_TRUE(Exists(configuration->GetDataFolder() + "/traces.xml"));
    EXPECT_TRUE(Exists(configuration->GetTestCaseGenReportPath()));
    EXPECT_EQ(configuration->modelGoalsReached, 1);
    EXPECT_TRUE(progress->IsVisible());
    EXPECT_TRUE(progress->IsFinished());
    EXPECT_THAT(progress->GetControlText(QMXSearchDlg::IDC_STATUS), HasSubstr("TestCase Generation Finished."));
    EXPECT_FALSE(qmxui::has_timer(progress->handle(), QMXSearchDlg::kRunTimer));
}

TEST_F(ExplorerRunTest, WithoutAResultFileTheWindowClosesAndTheErrorsAreReported) {
    SetUserInteractionLevel(0);
    Driver("echo 'Error: the model could not be compiled' >\"$W/Errors.QMX\"\n");
    // The error file's copy into the output window: on the user-interface thread, while the run
    // is still in progress. The log records of the report reach the window on that thread too,
    // around the copy as they were logged.
    std::vector<std::pair<bool, bool>> writes;  // (on the UI thread, run in progress)
    std::vector<std::string> panes;  // what reached the window, in order
    bool allOnUiThread = true;
    model->hooks().onOutput = [&](const std::string& pane, const std::string& text) {
        allOnUiThread = allOnUiThread && qmxui::on_ui_thread();
        if (pane == "TestCase generation errors") writes.emplace_back(qmxui::on_ui_thread(), app->IsRunInProgress());
        if (pane == "TestCase generation errors")
            panes.push_back("copy");
        else if (text.find("Errorcode: 3") != std::string::npos)
            panes.push_back("record of the code");
        else if (text.find("Unsupported Cpp Constructs") != std::string::npos)
            panes.push_back("summary record");
    };
    EXPECT_EQ(Run(), 2);
    qmxui::pump();
    model->hooks().onOutput = nullptr;
    EXPECT_TRUE(allOnUiThread);
    // The error file explains the missing results: no unknown-error record of the code.
    EXPECT_EQ(panes, (std::vector<std::string>{"copy", "summary record"}));
    EXPECT_FALSE(app->IsSearchRunning());
    EXPECT_FALSE(progress->IsVisible());
    EXPECT_EQ(goal->STATUS, "notsolved");
    // The report of code 3 carries the lines of the error file the driver left (the working
    // folder is emptied at the tool's close), and was made before the end.
    EXPECT_THAT(loggedAtEnd, Contains(AllOf(HasSubstr("Unsupported Cpp Constructs found in the model:"),
                                            HasSubstr("\n\tError: the model could not be compiled"))));
    EXPECT_EQ(writes, (std::vector<std::pair<bool, bool>>{{true, true}}));
    EXPECT_THAT(model->output(), Contains(::testing::Pair("TestCase generation errors",
                                                          HasSubstr("the model could not be compiled"))));
}

TEST_F(ExplorerRunTest, AFailedImportStillWritesTheSummaryAndStopsTheTimer) {
    SetUserInteractionLevel(0);
    Driver(Results(false));  // no coverage file: the import is not complete
    EXPECT_EQ(Run(), 3);
    EXPECT_FALSE(progress->IsVisible());
    EXPECT_FALSE(qmxui::has_timer(progress->handle(), QMXSearchDlg::kRunTimer));
    EXPECT_FALSE(Exists(configuration->GetTestCaseGenReportPath()));
}

// A run that no progress window follows collects its results too.
TEST_F(ExplorerRunTest, APipelineWithoutAProgressWindowCollectsTheResults) {
    SetUserInteractionLevel(0);
    Driver(Results(true));
    RemoveRunListener(progress);
    EXPECT_EQ(Run(std::make_unique<CPPAppTesting>(driver, configuration, driver->GetGoals())), 0);
    AddRunListener(progress);
    EXPECT_FALSE(app->IsSearchRunning());
    EXPECT_EQ(goal->STATUS, "solved");
}

// A run that no progress window follows keeps its own time: its clock counts the exploration
// from the engine's clean analysis up to the time limit and no further, the driver is given that
// limit to end its search itself, nobody else writes the stop request, and the report states the
// seconds counted.
TEST_F(ExplorerRunTest, ARunWithoutAProgressWindowKeepsItsTimeAndStopsAtItsLimit) {
    SetUserInteractionLevel(0);
    configuration->timeoutMinutes = 0;
    configuration->timeoutSeconds = 5;
    // The stand-in ends when the test lets it, as the driver ends at its time-out.
    Driver(": >\"$W/anaerrors.txt\"\nwhile [ ! -e \"$W/go\" ]; do sleep 0.01; done\n" + Results(true));
    RemoveRunListener(progress);
    pipeline = std::make_unique<CPPAppTesting>(driver, configuration, driver->GetGoals());
    ASSERT_TRUE(pipeline->startExplorerRun());
    EXPECT_TRUE(qmxui::run_until([] { return GetRunClock().TimedSeconds() >= 5; }, 600000));
    qmxui::run_until([] { return false; }, 10000);  // ten seconds more count nothing
    EXPECT_EQ(GetRunClock().ElapsedSeconds(), 5);
    EXPECT_TRUE(GetRunClock().LimitReached());
    EXPECT_FALSE(Exists(work + "/stop.QMX"));
    EXPECT_THAT(ReadAll(work + "/invoke.txt"), HasSubstr("\ntimeout\n5\n"));

    WriteAll(work + "/go", "");
    qmxui::wait_while([this] { return app->IsRunInProgress(); });
    pipeline->JoinRunThread();
    AddRunListener(progress);
    EXPECT_EQ(app->GetLastSearchCode(), 0);
    EXPECT_THAT(ReadAll(configuration->GetTestCaseGenReportPath()),
                ::testing::ContainsRegex("<elapsed_time>\\s*5\\s*</elapsed_time>"));
}

// Whatever fails on the worker, the run ends and both flags clear.
TEST_F(ExplorerRunTest, FailuresOnTheWorkerStillEndTheRun) {
    SetUserInteractionLevel(0);
    Driver(Results(true));
    EXPECT_EQ(Run(std::make_unique<ThrowingPipeline>(driver, configuration, driver->GetGoals())), 3);
    EXPECT_FALSE(app->IsSearchRunning());
    EXPECT_THAT(Logged(), Contains(HasSubstr("the collection broke")));
    EXPECT_FALSE(qmxui::has_timer(progress->handle(), QMXSearchDlg::kRunTimer));
}

TEST_F(ExplorerRunTest, ADriverThatCannotStartEndsAsARunWithoutResults) {
    SetUserInteractionLevel(0);
    fs::remove(install + "/install/Lumdrix");
    EXPECT_EQ(Run(), 2);
    EXPECT_THAT(Logged(), Contains("ERROR: Error when calling state explorer. Error code is '" +
                                   std::to_string(ENOENT) + "'."));
    EXPECT_THAT(Logged(), Contains(HasSubstr(CPPInterface::GetErrorText(CPP_ERR_NO_RESULTS))));
}

TEST_F(ExplorerRunTest, AnUnwritableWorkingFolderStartsNoDriver) {
    SetUserInteractionLevel(0);
    Driver(Results(true));
    qmxwin::set_file_fault(work + "/invoke.txt", EACCES);
    EXPECT_EQ(Run(), 2);
    qmxwin::clear_file_faults();
    EXPECT_FALSE(Exists(work + "/invoke.sh"));
    EXPECT_FALSE(Exists(work + "/TestVectors.QMX"));
}

// The files below the folder with their contents ("" for the folder itself when it is missing).
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return {{"", "missing"}};
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        std::ifstream in(entry.path(), std::ios::binary);
        files[name] = entry.is_directory() ? std::string("(folder)")
                                           : std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// An interrupt at one step of the end of a run: the host's stop (the application's stop, as a
// stop signal sets it) and then its close of the tool, both while the worker is at that step.
class InterruptedCollectionTest : public ExplorerRunTest, public ::testing::WithParamInterface<RunEndPoint> {
protected:
    // The previous run's results, saved: its test case in the project file, its traces, statement
    // list and report in the configuration's folder, all in the backup too; then the reports the
    // user made from it afterwards (as xsltproc does), which only the data folder holds. The set-up's
    // run starts from there, with the save before every run.
    void BeforeTheRun() override {
        SetUserInteractionLevel(0);
        goal = new QMXTestCase();
        goal->TYPE = "State";
        goal->KEY = "State|ROOT.on|-1";
        goal->STATUS = "solved";
        goal->TRACE_IDS = "QMX_Comp0.QMX_Conf0.trace1|";
        ASSERT_TRUE(root->InsertObject(configuration, goal));
        const std::string folder = configuration->GetDataFolder();
        for (const char* name : {"traces.xml", "stms.QMX", "RhapQMXTCGenReport.xml"})
            WriteAll(folder + "/" + name, std::string("<!-- previous ") + name + " -->\n");
        ASSERT_TRUE(root->SaveXML());
        ASSERT_TRUE(root->Backup());
        for (const char* name : {"RhapQMXTCGenReport.html", "RhapQMXTCGenReport.txt"})
            WriteAll(folder + "/" + name, std::string("<!-- made from the report: ") + name + " -->\n");
        dataBefore = FolderFiles(data);
        backupBefore = FolderFiles(data + ".BAK");
        ASSERT_NE(dataBefore, backupBefore);
    }
    void TearDown() override {
        SetRunEndPointHook(nullptr);
        qmxui::request_application_stop(false);
        ExplorerRunTest::TearDown();
    }

    // The run as the driver starts it (the previous results set aside, the run's goal in the
    // tree), the host's stop and its close when the worker reaches the point, the close's question
    // to save answered yes; the run's end code.
    int InterruptAt(RunEndPoint at) {
        // The held run of the set-up ends first: the pipeline's run is the only one.
        Finish();
        driver->GetGoalMap()->clear();
        app->SetSearchRunning(true);
        app->SetRunInProgress(true);
        EXPECT_TRUE(configuration->SetRunResultsAside());
        auto* runGoal = new QMXTestCase();
        runGoal->TYPE = "State";
        runGoal->KEY = "State|ROOT.on|-1";
        runGoal->STATUS = "notsolved";
        EXPECT_TRUE(root->InsertObject(configuration, runGoal));
        (*driver->GetGoalMap())["A_QMXRhapProperty = 1"] = runGoal;
        Driver(Results(true));

        int closed = -1;
        bool reached = false;
        SetRunEndPointHook([this, at, &closed, &reached](RunEndPoint point) {
            if (point != at || reached) return;
            reached = true;
            if (atThePoint) qmxui::send(atThePoint);
            if (!interrupt) return;
            qmxui::request_application_stop();
            qmxui::post([this, &closed] { closed = Cleanup(); });
        });
        if (interrupt) user.push(qmxui::Answer::Yes);
        const int end = Run();
        SetRunEndPointHook(nullptr);
        // The worker has been joined: a run that never reached the point fails here instead of
        // waiting for a close that was never asked for.
        EXPECT_TRUE(reached);
        if (!reached || !interrupt) return end;
        qmxui::wait_while([&closed] { return closed < 0; });
        // The close took the driver and the project root.
        driver = nullptr;
        EXPECT_EQ(closed, 999);
        return end;
    }

    std::map<std::string, std::string> dataBefore;
    std::map<std::string, std::string> backupBefore;
    // What the user-interface thread does while the worker is held at the point, and whether the
    // host then stops and closes (otherwise the run goes on to its end).
    std::function<void()> atThePoint;
    bool interrupt = true;
};

// Whatever the step the interrupt reaches, the run's end is decided once: it ends without results
// (the scripting interface answers no 1), the previous results come back and nothing the run wrote
// survives: every file of the data folder and of its backup is as it was before the run, even
// when the close's question to save is answered yes (the run changed nothing to save).
TEST_P(InterruptedCollectionTest, EveryFileOfTheDataFolderAndItsBackupComesBack) {
    EXPECT_EQ(InterruptAt(GetParam()), static_cast<int>(RunEnd::kNotImported));
    EXPECT_EQ(FolderFiles(data), dataBefore);
    EXPECT_EQ(FolderFiles(data + ".BAK"), backupBefore);
}

// The user changed the project and had not saved it when the run started (its save wrote the
// change): after the interrupt the data are still modified, the close asks, and yes saves the
// change into the backup too.
class UnsavedChangeBeforeARunTest : public InterruptedCollectionTest {
protected:
    void BeforeTheRun() override {
        InterruptedCollectionTest::BeforeTheRun();
        configuration->DESCRIPTION = "changed before the run";
        app->SetDataModified(true);
    }
};

TEST_F(UnsavedChangeBeforeARunTest, TheCloseAfterAnInterruptStillAsksAndSavesIt) {
    EXPECT_EQ(InterruptAt(RunEndPoint::kImported), static_cast<int>(RunEnd::kNotImported));
    EXPECT_THAT(Asked(), Contains(LoadMessage(25018)));
    EXPECT_THAT(ReadAll(data + "/Shop.xml"), HasSubstr("changed before the run"));
    EXPECT_THAT(ReadAll(data + ".BAK/Shop.xml"), HasSubstr("changed before the run"));
}

// The host saves its project while the run is held at the end of its collection: the tool's save
// waits for the run's end, and the backup is untouched meanwhile. A completed run's results then go
// into the project file and the backup; after an interrupt nothing changed, and the data folder and
// its backup are as before the run.
class HostSaveDuringARunTest : public InterruptedCollectionTest {
protected:
    void SaveAtThePoint() {
        atThePoint = [this] {
            GetQMXEntry()->RhpSavingProject();
            backupAtThePoint = FolderFiles(data + ".BAK");
        };
    }
    std::map<std::string, std::string> backupAtThePoint;
};

TEST_F(HostSaveDuringARunTest, ACompletedRunIsSavedAfterItsEnd) {
    SaveAtThePoint();
    interrupt = false;
    EXPECT_EQ(InterruptAt(RunEndPoint::kImported), static_cast<int>(RunEnd::kResults));
    EXPECT_EQ(backupAtThePoint, backupBefore);
    EXPECT_THAT(Logged(), Contains(HasSubstr(LoadMessage(25894))));
    // The save came after the end: the backup is the data folder with the run's results.
    EXPECT_FALSE(app->IsDataModified());
    EXPECT_EQ(FolderFiles(data + ".BAK"), FolderFiles(data));
    EXPECT_NE(ReadAll(configuration->GetDataFolder() + "/traces.xml"), "<!-- previous traces.xml -->\n");
}

TEST_F(HostSaveDuringARunTest, AnInterruptedRunLeavesEveryFileAsItWas) {
    SaveAtThePoint();
    EXPECT_EQ(InterruptAt(RunEndPoint::kDriverEnded), static_cast<int>(RunEnd::kNotImported));
    EXPECT_EQ(backupAtThePoint, backupBefore);
    EXPECT_EQ(FolderFiles(data), dataBefore);
    EXPECT_EQ(FolderFiles(data + ".BAK"), backupBefore);
}

std::string StepName(const ::testing::TestParamInfo<RunEndPoint>& info) {
    static const char* const kNames[] = {"AfterTheStopRequest", "AfterTheImport", "AfterTheReport",
                                         "BeforeTheSettling"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, InterruptedCollectionTest,
                         ::testing::Values(RunEndPoint::kDriverEnded, RunEndPoint::kImported, RunEndPoint::kReported,
                                           RunEndPoint::kSettling),
                         StepName);

}  // namespace
