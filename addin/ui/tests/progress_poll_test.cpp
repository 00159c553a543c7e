// The progress window's polling of the engine's files, the final read of the results, and the two
// together on two threads.
#include "progress_fixture.h"

#include "RunClock.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using D = QMXSearchDlg;

TEST_F(ProgressTest, NoTimeCountsUntilTheAnalysisIsClean) {
    MakeGoals();
    OpenWindow(false);
    Start();
    AdvanceOneSecond();  // no analysis file yet
    EXPECT_EQ(dlg->GetElapsedSeconds(), 0);
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nInitializing TestCase Generation.  \\");

    Write("anaerrors.txt", "E");  // the analysis reported errors
    AdvanceOneSecond();
    AdvanceOneSecond();
    EXPECT_EQ(dlg->GetElapsedSeconds(), 0);
    EXPECT_EQ(dlg->GetBar(D::IDC_TIME_BAR)->GetShownText(), "00:00:00");
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nInitializing TestCase Generation. --");
    EXPECT_FALSE(Exists("stop.QMX"));

    Write("anaerrors.txt", "");
    AdvanceOneSecond();
    EXPECT_EQ(dlg->GetElapsedSeconds(), 1);
    EXPECT_EQ(dlg->GetBar(D::IDC_TIME_BAR)->GetShownText(), "00:00:01");
    EXPECT_EQ(BarPos(D::IDC_TIME_BAR), 1);
    EXPECT_TRUE(dlg->IsInitializing());  // no solved-goals file yet

    Write("SGinfo", "");
    AdvanceOneSecond();
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nGenerating TestCases.");
    EXPECT_FALSE(dlg->IsInitializing());
    AdvanceOneSecond();
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nGenerating TestCases.");  // no more animation
    EXPECT_EQ(dlg->GetElapsedSeconds(), 3);
    for (const D::RowControls& row : D::kRowControls)
        EXPECT_EQ(BarPos(row.bar), 0);
}

TEST_F(ProgressTest, SolvedGoalsMoveTheBars) {
    MakeGoals();
    configuration.CODE_COVERAGE = true;
    OpenWindow();
    Start();
    Write("anaerrors.txt", "");
    // A goal twice, a goal with a further goal name, a line no map knows, a line of 301 characters
    // whose last two are a goal name, and a last line without a line end.
    Write("SGinfo", "g1\ng1\ng4\nunknown goal\ncond = 100\n" + std::string(299, 'x') + "g6\ncond = 103");
    Write("SGinfo.cov", "12|A.cpp|s1\r\nnot open\r\n");
    AdvanceOneSecond();

    EXPECT_EQ(coverage.Marked(), (std::vector<int>{100, 103}));
    const std::pair<int, int> positions[] = {{D::kTotal, 3}, {D::kState, 1},     {D::kTransition, 2}, {D::kOperation, 0},
                                             {D::kEvent, 0}, {D::kMcdc, 2},      {D::kStatement, 1}};
    for (auto [row, position] : positions)
        EXPECT_EQ(BarPos(D::kRowControls[row].bar), position) << row;
    EXPECT_FALSE(Exists("stop.QMX"));
}

TEST_F(ProgressTest, TheTickThatSeesEveryGoalRequestsTheStop) {
    MakeGoals();
    configuration.CODE_COVERAGE = true;
    OpenWindow();
    Start();
    Write("anaerrors.txt", "");
    const std::string most = "g1\ng2\ng3\ng4\ng5\ng6\ncond = 100\ncond = 102\ncond = 103\ncond = 104\n";
    Write("SGinfo", most);
    Write("SGinfo.cov", "12|A.cpp|s1\n20|A.cpp|s2\n30|Z.cpp|z\n");
    AdvanceOneSecond();
    EXPECT_FALSE(Exists("stop.QMX"));  // the global function is missing

    Write("SGinfo", most + "g7\n");
    AdvanceOneSecond();
    EXPECT_TRUE(Exists("stop.QMX"));
    EXPECT_TRUE(HasTimer(D::kStopTimer));
    EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nSaving TestCases. --");
    EXPECT_EQ(BarPos(D::kRowControls[D::kTotal].bar), 9);
}

// A poll that finds no statement file yet reads what there is and waits for nothing: the next
// tick reads it. The final read, on the worker, still gives the file its further attempts.
TEST_F(ProgressTest, APollNeverWaitsForTheStatementFile) {
    MakeGoals();
    configuration.CODE_COVERAGE = true;
    OpenWindow();
    Start();
    Write("anaerrors.txt", "");
    Write("SGinfo", "g1\n");
    const int polls = dlg->GetPollCount();
    AdvanceOneSecond();
    AdvanceOneSecond();
    EXPECT_EQ(dlg->GetPollCount(), polls + 2);
    EXPECT_EQ(clock.slept_ms(), 0);
    EXPECT_EQ(BarPos(D::kRowControls[D::kState].bar), 1);
    EXPECT_EQ(BarPos(D::kRowControls[D::kStatement].bar), 0);

    Write("SGinfo.cov", "12|A.cpp|s1\n");
    AdvanceOneSecond();
    EXPECT_EQ(BarPos(D::kRowControls[D::kStatement].bar), 1);

    Write("TestVectors.QMX", "g1\nt\nok\n");
    dlg->ReadTestVectors();
    EXPECT_EQ(clock.slept_ms(), 3 * 500);
}

TEST_F(ProgressTest, TheTimeLimitCountsExplorationTimeOnly) {
    OpenWindow(false);
    Start(60);
    for (int i = 0; i < 5; ++i)
        AdvanceOneSecond();
    EXPECT_EQ(dlg->GetTimedSeconds(), 0);
    Write("anaerrors.txt", "");
    for (int i = 0; i < 60; ++i)
        AdvanceOneSecond();
    EXPECT_EQ(dlg->GetTimedSeconds(), 60);
    EXPECT_FALSE(Exists("stop.QMX"));
    AdvanceOneSecond();
    EXPECT_TRUE(Exists("stop.QMX"));
    EXPECT_EQ(dlg->GetTimedSeconds(), 60);
}

// The run's worker stops the clock (the driver program has ended) while a tick on the
// user-interface thread is reading the engine's files: once the stop has returned no second is
// counted, so the seconds the report states are the ones the clock keeps.
TEST_F(ProgressTest, NoSecondCountsOnceTheClockIsStoppedDuringATick) {
    RunClock& clock = GetRunClock();
    clock.Start(folder, 600, NotifyRunTimeLimitReached);
    // The analysis file is a pipe: the tick waits in its read until the worker closes it.
    const std::string analysis = folder + "/anaerrors.txt";
    ASSERT_EQ(mkfifo(analysis.c_str(), 0600), 0);
    int seen = -1;
    std::thread worker([&] {
        int fd = -1;
        // The open succeeds once the tick has the pipe open for reading.
        while ((fd = open(analysis.c_str(), O_WRONLY | O_NONBLOCK)) < 0)
            std::this_thread::yield();
        clock.Stop();
        seen = clock.ElapsedSeconds();
        close(fd);  // the tick reads an empty file: a clean analysis
    });
    AdvanceOneSecond();
    worker.join();
    std::remove(analysis.c_str());
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(clock.ElapsedSeconds(), seen);
    EXPECT_EQ(clock.TimedSeconds(), seen);
}

TEST_F(ProgressTest, TheFinalReadTakesSolvedRecordsToTheEndOfTheFile) {
    MakeGoals();
    configuration.CODE_COVERAGE = true;
    OpenWindow();
    Start();
    Write("anaerrors.txt", "");
    Write("SGinfo", "g2\ng3\n");
    AdvanceOneSecond();
    EXPECT_EQ(BarPos(D::kRowControls[D::kState].bar), 2);
    const int polls = dlg->GetPollCount();

    // g2 was solved by the poll, but the result file says otherwise; g1 is written twice; the
    // last record is cut short by the end of the file.
    Write("TestVectors.QMX", "g1\nt\nSOLVED\ng2\nt\nNOT SOLVED\ng1\nt\nagain\ncond = 102\nt\nok\ng5\nt");
    Write("TestVectors.QMX.cov", "20|A.cpp|s2\nunused\n");
    dlg->ReadTestVectors();
    const std::pair<int, int> positions[] = {{D::kTotal, 2}, {D::kState, 1}, {D::kOperation, 1},
                                             {D::kEvent, 0}, {D::kMcdc, 0},  {D::kStatement, 1}};
    for (auto [row, position] : positions)
        EXPECT_EQ(BarPos(D::kRowControls[row].bar), position) << row;
    // g1 counts once in its group, g2 no more.
    qmxui::TreeControl* tree = dlg->GetTree();
    EXPECT_EQ(tree->item_text(tree->find_path({"Conf   2/9  0/2  1/2", "A in Pkg   1/6  0/2  1/2", "States   1/1  0/1  0/1"})),
              "States   1/1  0/1  0/1");
    EXPECT_NE(tree->find_path({"Conf   2/9  0/2  1/2", "A in Pkg   1/6  0/2  1/2", "A[0]   0/1  0/0  0/0"}), nullptr);

    // No poll after the final read has begun.
    AdvanceOneSecond();
    AdvanceOneSecond();
    EXPECT_EQ(dlg->GetPollCount(), polls);

    // "END" ends the records.
    Write("TestVectors.QMX", "g5\nt\nok\nEND\ng7\nt\nok\n");
    dlg->ReadTestVectors();
    EXPECT_EQ(BarPos(D::kRowControls[D::kEvent].bar), 1);
    EXPECT_EQ(BarPos(D::kRowControls[D::kOperation].bar), 1);  // the function set only

    // A missing result file changes nothing.
    std::filesystem::remove(folder + "/TestVectors.QMX");
    dlg->ReadTestVectors();
    EXPECT_EQ(BarPos(D::kRowControls[D::kEvent].bar), 1);
}

// The run's worker reads the results while the timers tick on this thread. The coverage object
// counts its callers: never two at once, and no call from this thread once the worker has called
// (no poll after the final read began). Repeated for several interleavings.
TEST_F(ProgressTest, TheFinalReadOnTheWorkerNeverMeetsAPoll) {
    MakeGoals();
    configuration.CODE_COVERAGE = true;
    std::string solved, results;
    for (int i = 0; i < 1500; ++i) {
        const std::string name = "n" + std::to_string(i);
        goals[name] = Goal("State", "State|" + name + "|-1", "Class|C" + std::to_string(i % 20), "C", name);
        solved += name + "\n";
        results += name + "\nt\nok\n";
    }
    solved += "cond = 100\n";
    results += "cond = 103\nt\nok\n";
    OpenWindow();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        coverage.otherThreadCalls = 0;
        Start();
        Write("anaerrors.txt", "");
        Write("SGinfo", solved);
        Write("SGinfo.cov", "12|A.cpp|s1\n");
        Write("TestVectors.QMX", results);
        Write("TestVectors.QMX.cov", "20|A.cpp|s2\nx\n");
        for (int i = 0; i < round; ++i)
            AdvanceOneSecond();

        std::atomic<bool> done{false};
        std::thread worker([this, &done] {
            dlg->HidePreparingWindow();
            dlg->StopSearching();
            dlg->ReadTestVectors();
            dlg->SearchFinished();
            done = true;
        });
        while (!done)
            qmxui::advance(250);
        worker.join();
        const int polls = dlg->GetPollCount();
        qmxui::advance(5000);

        EXPECT_EQ(dlg->GetPollCount(), polls);
        EXPECT_EQ(coverage.mostInside.load(), 1);
        EXPECT_GT(coverage.otherThreadCalls.load(), 0);
        EXPECT_EQ(coverage.ownThreadCallsAfterOther.load(), 0);
        EXPECT_EQ(BarPos(D::kRowControls[D::kState].bar), 1500);
        EXPECT_EQ(Status(), "Test Generation Configuration: Conf\nTestCase Generation Finished.");
        EXPECT_TRUE(dlg->IsFinished());
    }
}

}  // namespace
