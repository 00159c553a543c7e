// One poll of the progress window over a large run: 20,000 structural goals, 5,000 code goals
// and 50,000 statements in the goal tree, with the solved-goals file listing half of the goals and
// the statement file half of the statements. The window polls once a second on the user-interface
// thread, so a poll should stay well below 100 ms.
#include "QMXConfiguration.h"
#include "QMXRunCoverage.h"
#include "QMXSearchDlg.h"
#include "QMXTestCase.h"
#include "ui_system.h"
#include "win_clock.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Coverage sets of one goal each and statement goals, in hash maps.
class BenchCoverage : public QMXRunCoverage {
public:
    // One coverage set with its single goal. The pointer does not own the goal; the benchmark's
    // kept vector does.
    struct Set {
        std::string kind;
        QMXTestCase* goal;
        bool reached = false;
    };
    std::unordered_map<int, Set> sets;
    // Both map a statement key to the key of its model element. A statement is in one map at a
    // time and moves from open to reached.
    std::unordered_map<std::string, std::string> open, reached;
    // The fixed total, set by hand after open is filled. It must equal the initial size of open,
    // because the reached count is derived from it.
    int statementGoals = 0;

    int CountSetsOfKind(const std::string& kind) const override {
        int n = 0;
        for (const auto& [number, s] : sets) n += s.kind == kind;
        return n;
    }
    int CountReachedSetsOfKind(const std::string& kind) const override {
        int n = 0;
        for (const auto& [number, s] : sets) n += s.kind == kind && s.reached;
        return n;
    }
    int GetGoalCount() const override { return statementGoals; }
    // With 50,000 statements and 25,000 still open this gives 25,000.
    int GetReachedGoalCount() const override { return statementGoals - static_cast<int>(open.size()); }
    bool MarkGoalReached(int goal) override {
        auto found = sets.find(goal);
        // The assignment is also the result: a known number returns true even if it was reached
        // before, an unknown one returns false and changes nothing.
        return found != sets.end() && (found->second.reached = true);
    }
    void MoveGoalToReached(const std::string& key) override {
        auto found = open.find(key);
        // A key already moved, or never known, is ignored, so the same key may be passed again.
        if (found == open.end()) return;
        // Copy before erasing, since the erase invalidates the iterator.
        reached.insert(*found);
        open.erase(found);
    }
    void ForEachCodeGoal(const std::function<void(QMXTestCase*)>& visit) const override {
        for (const auto& [number, s] : sets) visit(s.goal);
    }
    void ForEachReachedSetGoal(const std::function<void(QMXTestCase*)>& visit) const override {
        for (const auto& [number, s] : sets)
            if (s.reached) visit(s.goal);
    }
    void ForEachOpenStatement(const StatementVisitor& visit) const override {
        for (const auto& [key, element] : open) visit(key, element);
    }
    void ForEachReachedStatement(const StatementVisitor& visit) const override {
        for (const auto& [key, element] : reached) visit(key, element);
    }
};

void BM_PollRunFiles(benchmark::State& state) {
    constexpr int kStructural = 20000, kCode = 5000, kStatements = 50000, kClasses = 200;
    // mkdtemp replaces the X characters in place, so the string holds the real folder name
    // afterwards.
    std::string folder = (fs::temp_directory_path() / "qmx_progress_bench_XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock clockScope(&clock);
    qmxui::WindowSystemScope windows;

    QMXConfiguration configuration("Conf", "/x");
    configuration.CODE_COVERAGE = true;
    configuration.SHOW_STM = true;
    // Owns all goals. The goal map and the coverage sets hold raw pointers into it, so it is
    // declared before the dialog and outlives it.
    std::vector<std::unique_ptr<QMXTestCase>> kept;
    CPPGoalMap goals, further;
    BenchCoverage coverage;
    std::string solved;
    std::vector<std::string> anchors;
    // State is listed twice, so half of the structural goals are states and a quarter each
    // transitions and operations.
    const char* types[] = {"State", "Transition", "Operation", "State"};
    for (int i = 0; i < kStructural; ++i) {
        auto goal = std::make_unique<QMXTestCase>();
        const std::string cls = "C" + std::to_string(i % kClasses);
        goal->TYPE = types[i % 4];
        // For i = 1 the key is Transition|C1::e1|-1, for i = 3 it is State|C3::e3|0.
        goal->KEY = goal->TYPE + "|" + cls + "::e" + std::to_string(i) + "|" + (i % 3 == 0 ? "0" : "-1");
        goal->INST_NUM = i % 3 == 0 ? "0" : "-1";
        if (goal->TYPE == "Operation") goal->COVERED_ENTITY_KEY = "Routine|" + cls + "::op" + std::to_string(i);
        goal->CONTEXT_KEY = "Class|" + cls;
        goal->CONTEXT_BROWSER_NAME = "Pkg::" + cls;
        goal->BROWSER_NAME_IN = "e" + std::to_string(i);
        // Structural goals are numbered from 1 to 20,000.
        const std::string name = "Pkg__" + cls + "_QMXRhapProperty = " + std::to_string(i + 1);
        goals[name] = goal.get();
        // Code goals and statements name their element without the instance "-1".
        if (goal->TYPE == "Operation")
            anchors.push_back(goal->COVERED_ENTITY_KEY);
        else if (goal->INST_NUM == "-1")
            anchors.push_back(goal->KEY.substr(0, goal->KEY.size() - 3));
        if (i % 2 == 0) solved += name + "\n";
        kept.push_back(std::move(goal));
    }
    for (int i = 0; i < kCode; ++i) {
        auto goal = std::make_unique<QMXTestCase>();
        goal->TYPE = "Code";
        goal->KEY = "Code|C|g" + std::to_string(i) + " (MCDC 1)|-1|";
        // The step 7 shares no factor with the 15,000 anchors, so the 5,000 code goals land on
        // different elements.
        goal->CONTEXT_KEY = anchors[(i * 7) % anchors.size()];
        goal->BROWSER_NAME_IN = "g (MCDC 1)";
        // Numbers go on from 20,001, so structural and code goals can share one solved file
        // without clashing.
        coverage.sets[kStructural + 1 + i] = {i % 5 == 0 ? "switch" : "bool", goal.get()};
        if (i % 2 == 0) solved += "cond = " + std::to_string(kStructural + 1 + i) + "\n";
        kept.push_back(std::move(goal));
    }
    std::string reachedStatements;
    for (int i = 0; i < kStatements; ++i) {
        const std::string key = std::to_string(i) + "|C.cpp|s" + std::to_string(i);
        // The step 13 also visits every anchor before it repeats, which gives each element three
        // or four statements.
        coverage.open[key] = anchors[(i * 13) % anchors.size()];
        // The line must equal the key in the open map exactly, for example 0|C.cpp|s0.
        if (i % 2 == 0) reachedStatements += key + "\n";
    }
    coverage.statementGoals = kStatements;
    std::ofstream(folder + "/anaerrors.txt").flush();
    // The temporary stream closes at the end of the statement, so the whole file is written before
    // the dialog polls it.
    std::ofstream(folder + "/SGinfo") << solved;
    std::ofstream(folder + "/SGinfo.cov") << reachedStatements;

    QMXSearchDlg dlg;
    dlg.Create(nullptr);
    dlg.m_pConfiguration = &configuration;
    dlg.m_pGoals = &goals;
    dlg.m_pGoals2 = &further;
    dlg.InitGoalTree();
    dlg.SetCoverage(&coverage);
    dlg.AddCoverageGoals();
    dlg.StartProgress();
    dlg.SetSearchParameters(folder, 3600, true, &coverage, "", "");

    // The files and the coverage are not reset between iterations, so what one poll marks as
    // reached stays reached for the next.
    for (auto _ : state) dlg.PollRunFiles();
    state.counters["tree_items"] = dlg.GetTree()->count();
    dlg.destroy();
    std::error_code ignored;
    // With the error code overload a failed removal does not throw.
    fs::remove_all(folder, ignored);
}
BENCHMARK(BM_PollRunFiles)->Unit(benchmark::kMillisecond);

}  // namespace
