// The start and end of a generation run, with a fake driver on the run's worker thread.
#include "entry_fixture.h"

#include "QMX4Rhapsody.h"
#include "QMXSearchDlg.h"
#include "QMXAbstractComponent.h"
#include "QMXAccessors.h"
#include "ExplorerThreadProc.h"
#include "QMXConfiguration.h"
#include "QMXMain.h"
#include "QMXMessages.h"
#include "QMXBrowserView.h"
#include "QMXTestCase.h"
#include "qmxmaindlg.h"
#include "ui_system.h"
#include "win_file.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// Each test starts with a connected host, an opened tool and one configuration ready to run. The
// driver is replaced through CPPInterface::SetRunFunction, and its function runs on the worker.
// The test thread plays the user-interface thread: the end of a run has steps that execute there,
// so a test has to serve them with WaitForTheEnd or Cleanup before it looks at the results.
class RunTest : public EntryTest {
protected:
    void SetUp() override {
        EntryTest::SetUp();
        Connect();
        Invoke();
        root = GetQMXApp()->GetQMXMain();
        ASSERT_NE(root, nullptr);
        component = root->CreatNewQMXComponent("P::A");
        ASSERT_NE(component, nullptr);
        configuration = root->CreateNewQMXConfiguration(component, nullptr);
        ASSERT_NE(configuration, nullptr);
        // What the host sees of the run's changes of the active configuration.
        model->hooks().onEnter = [this](const std::string& operation) {
            // The hook gets the bare operation name, so it is compared whole. The host's records
            // also carry the argument, as in "setConfiguration A".
            if (operation != "setConfiguration")
                return;
            // The hook runs on whichever thread calls the host, so the list is locked while it
            // grows.
            std::lock_guard<std::mutex> lock(mutex_);
            activations.push_back(Activation{std::this_thread::get_id(), app->IsSearchRunning(),
                                             app->IsRunInProgress()});
        };
        // Drops the calls made while the component and the configuration were created, so that
        // ConfigurationChanges starts with the test's own.
        model->hooks().clearRecords();
    }
    void TearDown() override {
        // A run function spinning on this flag can now return, even when a failed ASSERT left its
        // test early.
        release = true;
        // The hook captures this fixture, so host calls made during the base class's tear-down
        // must no longer reach it.
        model->hooks().onEnter = nullptr;
        EntryTest::TearDown();
    }
    // Serves the worker's calls until the run has ended.
    void WaitForTheEnd() {
        // Waits on run in progress, not on search running: the latter is already clear while the
        // host's configuration is still being switched back.
        qmxui::wait_while([this] { return app->IsRunInProgress(); });
    }
    // Keeps the order of the calls, so a complete run reads as the switch to its configuration
    // followed by the switch back.
    std::vector<std::string> ConfigurationChanges() {
        std::vector<std::string> out;
        for (const auto& r : model->hooks().records())
            if (r.rfind("setConfiguration", 0) == 0)
                out.push_back(r);
        return out;
    }
    // Looked up at each call and not stored, because the entry has no frame any more after
    // Cleanup.
    QMXMainDlg* Frame() { return GetQMXEntry()->GetMainFrame(); }

    // Both flags are sampled at the moment of the switch, since after the run they are clear and
    // would tell nothing about the order.
    struct Activation {
        std::thread::id thread;
        bool searchRunning;
        bool runInProgress;
    };
    CQMX4RhapsodyApp* app = GetQMXApp();
    QMXMain* root = nullptr;
    QMXAbstractComponent* component = nullptr;
    QMXConfiguration* configuration = nullptr;
    // For one complete run, entry 0 is the switch to the run's configuration and entry 1 the
    // switch back.
    std::vector<Activation> activations;
    // Atomic because the test thread sets it while the worker polls it.
    std::atomic<bool> release{false};

private:
    std::mutex mutex_;
};

TEST_F(RunTest, TheEndCodeDecidesWhenTheFrameShowsAndTheHostsConfigurationComesBack) {
    QMXSearchDlg* first = nullptr;
    // Code 0 leaves the finished progress window on screen and the frame hidden. Codes 1 to 3 hide
    // the progress window and show the frame.
    for (int code : {0, 1, 2, 3}) {
        // Both logs start empty on each pass; otherwise the second run would find four switches
        // where two are expected.
        activations.clear();
        model->hooks().clearRecords();
        // The code is captured by value, as the function is called on the worker and outlives this
        // statement.
        CPPInterface::SetRunFunction([code](QMXConfiguration*) { return code; });
        ASSERT_TRUE(GetQMXEntry()->StartSearching(configuration)) << code;
        WaitForTheEnd();
        EXPECT_FALSE(app->IsSearchRunning());
        EXPECT_EQ(app->GetLastSearchCode(), code);
        // The run switched to its configuration and back to the one active before.
        EXPECT_EQ(ConfigurationChanges(), (std::vector<std::string>{"setConfiguration A", "setConfiguration B"}))
            << code;
        // The end's host and window steps ran on this (the user-interface) thread; search running
        // was clear and run in progress still set when the configuration came back.
        ASSERT_EQ(activations.size(), 2u);
        EXPECT_EQ(activations[1].thread, std::this_thread::get_id());
        EXPECT_FALSE(activations[1].searchRunning);
        EXPECT_TRUE(activations[1].runInProgress);
        QMXSearchDlg* progress = GetQMXEntry()->GetProgressWindow();
        ASSERT_NE(progress, nullptr);
        // Every run reuses the progress window.
        if (first == nullptr) first = progress;
        EXPECT_EQ(progress, first) << code;
        // The goal tree shows the pictures of the frame's project tree.
        EXPECT_EQ(progress->GetTree()->image_list(), Frame()->m_pImageList.get());
        EXPECT_EQ(Frame()->visible(), code != 0) << code;
        EXPECT_EQ(progress->IsFinished(), code == 0) << code;
        EXPECT_EQ(progress->IsVisible(), code == 0) << code;
        // Closing the progress window shows the frame.
        progress->CloseSearch(true);
        // After code 0 this is a change from hidden to visible; after the other codes the frame
        // was visible already.
        EXPECT_TRUE(Frame()->visible());
    }
}

TEST_F(RunTest, WithoutADriverProgramTheRunEndsAtOnceAsCodeOne) {
    // No run function is set here. The start still reports true, and the run is over when it
    // returns, so nothing has to be waited for.
    ASSERT_TRUE(GetQMXEntry()->StartSearching(configuration));
    EXPECT_FALSE(app->IsRunInProgress());
    EXPECT_EQ(app->GetLastSearchCode(), 1);
    EXPECT_TRUE(Frame()->visible());
    EXPECT_EQ(ConfigurationChanges(), (std::vector<std::string>{"setConfiguration A", "setConfiguration B"}));
}

TEST_F(RunTest, AProjectFileThatCannotBeWrittenStartsNoRun) {
    bool ran = false;
    CPPInterface::SetRunFunction([&ran](QMXConfiguration*) {
        ran = true;
        return 0;
    });
    SetUserInteractionLevel(0);
    // The fault covers both the temporary name and the final one, so saving fails whichever of
    // them is written first.
    qmxwin::set_file_fault(data + "/Shop.xml.tmp", EACCES);
    qmxwin::set_file_fault(data + "/Shop.xml", EACCES);
    EXPECT_FALSE(GetQMXEntry()->StartSearching(configuration));
    EXPECT_FALSE(app->IsSearchRunning());
    EXPECT_FALSE(app->IsRunInProgress());
    EXPECT_TRUE(Frame()->visible());
    EXPECT_FALSE(ran);
    // The save comes before the switch of configuration, so a failed save leaves the host
    // untouched.
    EXPECT_TRUE(ConfigurationChanges().empty());
    EXPECT_FALSE(GetQMXEntry()->StartSearching(nullptr));
}

TEST_F(RunTest, AnExceptionBeforeTheWorkerStartsEndsTheRunAsCodeOne) {
    bool ran = false;
    CPPInterface::SetRunFunction([&ran](QMXConfiguration*) {
        ran = true;
        return 0;
    });
    // Once the run is marked, the first call to the host raises.
    bool thrown = false;
    // Replaces the fixture's hook, so activations stays empty in this test.
    model->hooks().onEnter = [this, &thrown](const std::string&) {
        // Calls made before the run is marked pass through. The flag limits the exception to one
        // call, so that ending the run can still use the host.
        if (app->IsSearchRunning() && !thrown) {
            thrown = true;
            throw std::runtime_error("the host fails");
        }
    };
    EXPECT_FALSE(GetQMXEntry()->StartSearching(configuration));
    EXPECT_TRUE(thrown);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(app->IsSearchRunning());
    EXPECT_FALSE(app->IsRunInProgress());
    EXPECT_EQ(app->GetLastSearchCode(), 1);
    EXPECT_TRUE(Frame()->visible());
    EXPECT_THAT(Asked(), Contains(HasSubstr(LoadMessage(25002, "", "", "", "CQMX4RhapsodyApp::StartSearching"))));
    // The tool opens again.
    Frame()->hide();
    // The frame was hidden by hand just above, so that its being visible afterwards is the work of
    // this call.
    Invoke();
    EXPECT_TRUE(Frame()->visible());
}

TEST_F(RunTest, DuringARunASecondStartIsRefusedAndOpeningShowsNothing) {
    // Holds the worker inside the run until the test sets release, which keeps the run in progress
    // for all the checks in between.
    CPPInterface::SetRunFunction([this](QMXConfiguration*) {
        while (!release)
            std::this_thread::yield();
        return 2;
    });
    const size_t asked = Asked().size();  // the component's synchronisation in the set-up
    ASSERT_TRUE(GetQMXEntry()->StartSearching(configuration));
    EXPECT_TRUE(app->IsSearchRunning());
    EXPECT_FALSE(Frame()->visible());
    // Taken after the first start, which itself saves the project file; only a change made by the
    // refused start would show.
    const auto written = std::filesystem::last_write_time(data + "/Shop.xml");
    const size_t changes = ConfigurationChanges().size();
    EXPECT_FALSE(GetQMXEntry()->StartSearching(configuration));
    EXPECT_EQ(ConfigurationChanges().size(), changes);
    EXPECT_EQ(std::filesystem::last_write_time(data + "/Shop.xml"), written);
    EXPECT_TRUE(app->IsSearchRunning());
    EXPECT_EQ(Invoke(), 1);
    EXPECT_FALSE(Frame()->visible());
    EXPECT_EQ(Asked().size(), asked);
    // Must come before the wait: the worker spins until the flag is set, and the run could not
    // end.
    release = true;
    WaitForTheEnd();
    EXPECT_EQ(app->GetLastSearchCode(), 2);
    EXPECT_TRUE(Frame()->visible());
}

TEST_F(RunTest, ATearDownDuringARunWaitsForTheWorkerAndServesItsEnd) {
    const std::string stop = data + ".tmp/stop.QMX";
    // The driver program obeys the stop request.
    CPPInterface::SetRunFunction([stop](QMXConfiguration* c) {
        // The test never creates this file. The tear-down has to, or the worker would loop on and
        // Cleanup could not return.
        while (!std::filesystem::exists(stop))
            std::this_thread::yield();
        // What a run's end reads of its configuration and project.
        c->UpdateStatistics();
        return 2;
    });
    ASSERT_TRUE(GetQMXEntry()->StartSearching(configuration));
    // Stands in place of WaitForTheEnd: the test thread is inside the tear-down and must serve the
    // worker's last calls from there.
    EXPECT_EQ(Cleanup(), 999);
    EXPECT_FALSE(app->IsRunInProgress());
    EXPECT_FALSE(app->IsSearchRunning());
    // The function's own code arrives, so the worker finished normally and was not cut off.
    EXPECT_EQ(app->GetLastSearchCode(), 2);
    EXPECT_EQ(app->GetQMXMain(), nullptr);
    EXPECT_EQ(GetQMXEntry()->GetGenerationDriver(), nullptr);
    EXPECT_EQ(Frame(), nullptr);
    // The configuration came back before the project root went.
    EXPECT_EQ(ConfigurationChanges(), (std::vector<std::string>{"setConfiguration A", "setConfiguration B"}));
}

TEST_F(RunTest, ATearDownStopsADriverProgramThatIgnoresTheStopRequest) {
    // The driver stand-in ignores the stop request and hangs in a program it started; the pid of
    // that program is kept outside the working folder, which the tear-down empties.
    const std::string pidFile = project + "hung.pid";
    // The empty trap makes the shell ignore TERM and INT, and the background sleep inherits that.
    // The pid is written under a temporary name and then moved, so the test never reads a
    // half-written file. The final wait keeps the shell alive beside its child.
    WriteAll(install + "/install/Lumdrix",
             "#!/bin/sh\ntrap '' TERM INT\nsleep 600 &\necho $! >'" + pidFile + ".tmp'\nmv '" + pidFile +
                 ".tmp' '" + pidFile + "'\nwait\n");
    // A file written through a stream is not executable, and the script has to be started as a
    // program.
    std::filesystem::permissions(install + "/install/Lumdrix", std::filesystem::perms::owner_all);
    const std::string work = data + ".tmp";
    CPPInterface::SetRunFunction([work](QMXConfiguration* c) {
        RunStateExplorer(c, work, false);
        return 2;
    });
    ASSERT_TRUE(GetQMXEntry()->StartSearching(configuration));
    // Makes sure the child is running before the tear-down begins; otherwise there might be
    // nothing to stop.
    while (!std::filesystem::exists(pidFile))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::string pid;
    {
        std::ifstream in(pidFile);
        in >> pid;
    }
    EXPECT_EQ(Cleanup(), 999);
    EXPECT_FALSE(app->IsRunInProgress());
    EXPECT_EQ(app->GetQMXMain(), nullptr);
    EXPECT_EQ(GetQMXEntry()->GetGenerationDriver(), nullptr);
    EXPECT_THAT(Logged(), Contains(HasSubstr(LoadMessage(25893))));
    // The program the script started went with it.
    bool gone = false;
    // Polls for at most 2000 times 5 ms, about ten seconds, because a killed process may take a
    // moment to disappear.
    for (int i = 0; i < 2000 && !gone; ++i) {
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string line;
        std::getline(stat, line);
        // The state letter follows the command name in parentheses, as in "4711 (sleep) S". The
        // search runs from the end because the name may contain a parenthesis itself.
        const size_t close = line.rfind(')');
        // A missing stat file means the process is gone. State Z counts too: such a process has
        // ended and only waits for its parent to collect it.
        gone = !stat.good() || (close != std::string::npos && line.compare(close, 3, ") Z") == 0);
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(gone) << "pid " << pid;
}

TEST_F(RunTest, GeneratingForAComponentDoesNothing) {
    GetQMXEntry()->StartSearchingForComponent(component);
    EXPECT_FALSE(app->IsRunInProgress());
    EXPECT_TRUE(ConfigurationChanges().empty());
}

}  // namespace

namespace {

// A test case that records the threads that ask for its type (every tree item made for it does).
class ThreadRecordingTestCase : public QMXTestCase {
public:
    int GetType() const override {
        std::lock_guard<std::mutex> lock(mutex);
        threads.push_back(std::this_thread::get_id());
        return 3;
    }
    // Mutable because GetType is const and still records; the lock covers calls from the worker
    // and the test thread at once.
    mutable std::mutex mutex;
    mutable std::vector<std::thread::id> threads;
};

TEST_F(RunTest, TheEndOfARunRefreshesTheTreeOnTheUserInterfaceThread) {
    auto* testCase = new ThreadRecordingTestCase();
    testCase->TYPE = "Operation";
    testCase->STATUS = "solved";
    testCase->CONTEXT_KEY = "Class|C";
    testCase->BROWSER_NAME_IN = "goal";
    testCase->KEY = "Op|C::goal";
    ASSERT_TRUE(root->InsertObject(configuration, testCase));
    Frame()->m_pTreeView->RefreshObject(nullptr);
    QMXBrowserView* tree = Frame()->m_pTreeView;
    const qmxui::TreeItem before = tree->FindObjectItem(testCase);
    ASSERT_NE(before, nullptr);
    // Filling the tree above has already asked for the type on this thread. Clearing leaves just
    // the calls of the run, and needs no lock while no worker exists.
    testCase->threads.clear();

    CPPInterface::SetRunFunction([](QMXConfiguration*) { return 1; });
    ASSERT_TRUE(GetQMXEntry()->StartSearching(configuration));
    WaitForTheEnd();
    // The configuration's subtree was made anew, its items on this thread.
    const qmxui::TreeItem after = tree->FindObjectItem(testCase);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    std::lock_guard<std::mutex> lock(testCase->mutex);
    // Without an entry the loop below would pass without checking anything.
    ASSERT_FALSE(testCase->threads.empty());
    for (std::thread::id id : testCase->threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(RunTest, ClosingTheFrameHidesItAndOpeningShowsTheSameSelection) {
    Frame()->m_pTreeView->RefreshObject(nullptr);
    QMXBrowserView* tree = Frame()->m_pTreeView;
    const qmxui::TreeItem item = tree->FindObjectItem(configuration);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(tree->click(item));
    const std::string title = Frame()->text();
    // The click must have changed the title, or the comparison at the end would prove nothing
    // about the selection.
    EXPECT_NE(title, LoadMessage(25017));
    ASSERT_TRUE(Frame()->user_close());
    // Closing hides the window without destroying it, so the tree pointer and the item taken above
    // stay usable.
    EXPECT_TRUE(Frame()->alive());
    EXPECT_FALSE(Frame()->visible());
    Invoke();
    EXPECT_TRUE(Frame()->visible());
    EXPECT_EQ(tree->selected(), item);
    EXPECT_EQ(Frame()->text(), title);
}

}  // namespace
