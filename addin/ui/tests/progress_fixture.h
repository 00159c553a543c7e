// The world of the progress-window tests: a window system on this thread with a manual clock, a
// scripted user, a working folder of the test's own, a configuration, the two goal maps with a
// handful of goals, and a coverage object that records how it is called.
#pragma once

#include "QMXConfiguration.h"
#include "QMXRunCoverage.h"
#include "QMXSearchDlg.h"
#include "QMXTestCase.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A goal that records when it is asked to show its element.
class RecordingGoal : public QMXTestCase {
public:
    void LocateInRhapsody() override { ++located; }
    int located = 0;
};

// Coverage sets with goal numbers, statement keys open and reached. Every call is counted; the
// calls record how many threads were inside at once, and how many calls came from the thread that
// made the object after another thread had called.
class FakeCoverage : public QMXRunCoverage {
public:
    struct Set {
        std::string kind;
        std::vector<int> goals;
        QMXTestCase* goal = nullptr;
        bool reached = false;
    };
    std::vector<Set> sets;
    std::map<std::string, std::string> open;
    std::map<std::string, std::string> reached;
    int statementGoals = 0;
    std::vector<QMXTestCase*> codeGoals;

    int CountSetsOfKind(const std::string& kind) const override;
    int CountReachedSetsOfKind(const std::string& kind) const override;
    int GetGoalCount() const override;
    int GetReachedGoalCount() const override;
    bool MarkGoalReached(int goal) override;
    void MoveGoalToReached(const std::string& key) override;
    void ForEachCodeGoal(const std::function<void(QMXTestCase*)>& visit) const override;
    void ForEachReachedSetGoal(const std::function<void(QMXTestCase*)>& visit) const override;
    void ForEachOpenStatement(const StatementVisitor& visit) const override;
    void ForEachReachedStatement(const StatementVisitor& visit) const override;

    // The goal numbers marked, in order (unknown ones too).
    std::vector<int> Marked() const;

    // Thread probes.
    mutable std::atomic<int> inside{0};
    mutable std::atomic<int> mostInside{0};
    mutable std::atomic<int> otherThreadCalls{0};
    mutable std::atomic<int> ownThreadCallsAfterOther{0};

private:
    // Held for the length of every call.
    class Probe {
    public:
        explicit Probe(const FakeCoverage* c);
        ~Probe();

    private:
        const FakeCoverage* c_;
    };
    const std::thread::id owner_ = std::this_thread::get_id();
    mutable std::mutex markedMutex_;
    std::vector<int> marked_;
};

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A goal kept by the fixture.
    QMXTestCase* Goal(const std::string& type, const std::string& key, const std::string& contextKey,
                      const std::string& contextName, const std::string& browserName, const std::string& instance = "-1");
    // The fixture's goals in both maps, and a coverage object with code goals, sets and
    // statements over them (not yet handed to the window).
    void MakeGoals();
    // Creates and shows the window with the goal tree built (InitGoalTree, coverage, AddCoverageGoals).
    void OpenWindow(bool withCoverage = true);
    // StartProgress and SetSearchParameters over the working folder.
    void Start(unsigned timeLimit = 600);
    // Writes a file of the working folder.
    void Write(const std::string& name, const std::string& content);
    bool Exists(const std::string& name) const;
    // One tick of the run timer (the clock moves one second).
    void AdvanceOneSecond() { qmxui::advance(1000); }
    // The goal tree, one line an item: indentation, text, overlay, kind and solve state.
    std::string Tree() const;
    int BarPos(int control) const { return dlg->GetBar(control)->GetPos(); }
    std::string Status() const { return dlg->GetControlText(QMXSearchDlg::IDC_STATUS); }
    bool HasTimer(int id) const { return qmxui::has_timer(dlg->handle(), id); }

    std::string folder;  // the working folder, without trailing separator
    qmxwin::ManualClock clock;
    std::unique_ptr<qmxwin::ScopedClock> clockScope;
    std::unique_ptr<qmxui::WindowSystemScope> windows;
    qmxui::ScriptedResponder user;
    std::unique_ptr<qmxui::ScopedResponder> userScope;

    QMXConfiguration configuration{"Conf", "/x"};
    CPPGoalMap goals;
    CPPGoalMap goals2;
    FakeCoverage coverage;
    std::vector<std::unique_ptr<QMXTestCase>> kept;
    std::unique_ptr<QMXSearchDlg> dlg;
    bool coverageGiven = false;
};
