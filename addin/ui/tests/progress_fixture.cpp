/*
 * Puts up and takes down the surroundings a progress-window test runs in, and implements a
 * coverage double whose calls can be checked for overlapping threads. SetUp installs the clock,
 * window system and user the dialog depends on, and TearDown removes them in reverse. A test that
 * needs goals calls MakeGoals, then OpenWindow, then Start, because the tree is built from the
 * maps while the window is being opened. Files put down with Write play the engine's output, which
 * the window reads from the shared folder. Each overridden FakeCoverage call holds a Probe, whose
 * counters the test compares afterwards.
 */
#include "progress_fixture.h"

#include "RunClock.h"

#include "QMXAccessors.h"
#include "QMXMessageLog.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <sstream>

namespace fs = std::filesystem;

// ---- FakeCoverage ----

FakeCoverage::Probe::Probe(const FakeCoverage* c) : c_(c) {
    const int now = ++c_->inside;
    // Raises the recorded maximum without a lock. A failed exchange reloads most, so the loop ends
    // either when this thread has stored its count or when another has stored one at least as
    // high.
    int most = c_->mostInside.load();
    while (now > most && !c_->mostInside.compare_exchange_weak(most, now)) {
    }
    // The owner is the thread that constructed the coverage object. Its calls are counted only
    // once some other thread has called, so polls before the worker's final read leave both
    // counters alone.
    if (std::this_thread::get_id() != c_->owner_)
        ++c_->otherThreadCalls;
    else if (c_->otherThreadCalls.load() > 0)
        ++c_->ownThreadCallsAfterOther;
    std::this_thread::yield();  // widens the window in which a second caller would meet this one
}

FakeCoverage::Probe::~Probe() { --c_->inside; }

int FakeCoverage::CountSetsOfKind(const std::string& kind) const {
    // The probe is a named local, so it lives until the return and covers the whole loop; an
    // unnamed temporary would be gone before the counting began.
    Probe p(this);
    int n = 0;
    for (const Set& s : sets)
        n += s.kind == kind;
    return n;
}

int FakeCoverage::CountReachedSetsOfKind(const std::string& kind) const {
    Probe p(this);
    int n = 0;
    for (const Set& s : sets)
        n += s.kind == kind && s.reached;
    return n;
}

int FakeCoverage::GetGoalCount() const {
    Probe p(this);
    return statementGoals;
}

int FakeCoverage::GetReachedGoalCount() const {
    Probe p(this);
    // Derived from the open statements, not from the size of reached, so statementGoals has to
    // match what a test puts into open. With 3 goals and 3 open the result is 0; after one move it
    // is 1.
    return statementGoals - static_cast<int>(open.size());
}

bool FakeCoverage::MarkGoalReached(int goal) {
    Probe p(this);
    {
        // The number is recorded before any set is searched, so one that belongs to no set still
        // shows up in Marked. The lock lets a test read the list while another thread marks.
        std::lock_guard<std::mutex> lock(markedMutex_);
        marked_.push_back(goal);
    }
    for (Set& s : sets)
        for (int g : s.goals)
            if (g == goal)
                return s.reached = true;
    // No set holds the goal. Otherwise the loop above has returned true at the first set that
    // does, even if that set was reached before.
    return false;
}

void FakeCoverage::MoveGoalToReached(const std::string& key) {
    Probe p(this);
    auto found = open.find(key);
    // A key that is unknown or already moved is ignored, so reading the same statement line twice
    // counts it once.
    if (found == open.end())
        return;
    // Copy first, erase second: the erase invalidates the iterator the copy reads from.
    reached.insert(*found);
    open.erase(found);
}

void FakeCoverage::ForEachCodeGoal(const std::function<void(QMXTestCase*)>& visit) const {
    // The probe stays alive while the visitor runs. A visitor that calls back into this object
    // therefore raises inside to 2 and looks like a second caller in mostInside.
    Probe p(this);
    for (QMXTestCase* goal : codeGoals)
        visit(goal);
}

void FakeCoverage::ForEachReachedSetGoal(const std::function<void(QMXTestCase*)>& visit) const {
    Probe p(this);
    for (const Set& s : sets)
        if (s.reached)
            visit(s.goal);
}

void FakeCoverage::ForEachOpenStatement(const StatementVisitor& visit) const {
    Probe p(this);
    // The visitor gets references into the map. Moving the visited statement to reached from
    // inside the visit would erase the element this loop stands on.
    for (const auto& [key, element] : open)
        visit(key, element);
}

void FakeCoverage::ForEachReachedStatement(const StatementVisitor& visit) const {
    Probe p(this);
    for (const auto& [key, element] : reached)
        visit(key, element);
}

std::vector<int> FakeCoverage::Marked() const {
    // Takes the lock but no probe, so a test can look at the marks without disturbing the thread
    // counters.
    std::lock_guard<std::mutex> lock(markedMutex_);
    return marked_;
}

// ---- ProgressTest ----

void ProgressTest::SetUp() {
    // mkdtemp replaces the six X characters in place, which is why the pattern is a writable
    // string and is copied to folder only after the call.
    std::string pattern = (fs::temp_directory_path() / "qmx_progress_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    clockScope = std::make_unique<qmxwin::ScopedClock>(&clock);
    windows = std::make_unique<qmxui::WindowSystemScope>();
    userScope = std::make_unique<qmxui::ScopedResponder>(&user);
    // At level 0 a failure goes to the message log; a test that wants a message box raises the
    // level to 1 itself.
    SetUserInteractionLevel(0);
    ClearMessageLog();
    configuration.timeoutMinutes = 10;
    configuration.timeoutSeconds = 0;
}

void ProgressTest::TearDown() {
    // The run clock is reached through a global accessor and outlives the test, so it is stopped
    // while the folder and the manual clock it was started with still exist.
    GetRunClock().Stop();
    if (dlg) {
        // The window goes before the window system it was created in, and the scopes then end in
        // the reverse of their order in SetUp.
        dlg->destroy();
        dlg.reset();
    }
    userScope.reset();
    windows.reset();
    clockScope.reset();
    // With an error code remove_all reports a failure instead of throwing out of TearDown.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    ClearMessageLog();
}

QMXTestCase* ProgressTest::Goal(const std::string& type, const std::string& key, const std::string& contextKey,
                                const std::string& contextName, const std::string& browserName,
                                const std::string& instance) {
    auto goal = std::make_unique<RecordingGoal>();
    goal->TYPE = type;
    goal->KEY = key;
    goal->CONTEXT_KEY = contextKey;
    goal->CONTEXT_BROWSER_NAME = contextName;
    goal->BROWSER_NAME = goal->BROWSER_NAME_IN = browserName;
    goal->INST_NUM = instance;
    goal->BMP_NUM = type == "Code" ? 28 : 10;
    // The fixture owns the goal and the maps hold plain pointers. The goal lives on the heap, so
    // the returned pointer stays valid when the vector grows or a goal map is cleared.
    kept.push_back(std::move(goal));
    return kept.back().get();
}

void ProgressTest::MakeGoals() {
    // Structural goals of class A (instances -1, 0 and 1), an event, operations and a global
    // function; one unnumbered transition reached through a further goal name.
    goals["g1"] = Goal("State", "State|on|-1", "Class|A", "Pkg::A", "on");
    goals["g2"] = Goal("State", "State|off|0", "Class|A", "Pkg::A", "off", "0");
    goals["g3"] = Goal("State", "State|off|1", "Class|A", "Pkg::A", "off", "1");
    QMXTestCase* transition = Goal("Transition", "Transition|t1|-1", "Class|A", "Pkg::A", "on>off");
    // Solving g4 also solves u1 from the second map, which moves the transition bar by 2. The name
    // "nobody" is in neither map.
    transition->furtherGoalKeys = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"u1", "nobody"});
    goals["g4"] = transition;
    goals2["u1"] = Goal("Transition", "Transition|t0|-1", "Class|A", "Pkg::A", "default");
    goals["g5"] = Goal("Event", "Event|evGo", "Package|Pkg", "Pkg", "evGo reception");
    QMXTestCase* run = Goal("Operation", "Operation|A|run|-1|", "Class|A", "Pkg::A", "run()");
    run->COVERED_ENTITY_KEY = "Routine|A::run";
    goals["g6"] = run;
    QMXTestCase* helper = Goal("Operation", "Operation||helper|-1|", "GlobalFunction", "", "helper()");
    helper->COVERED_ENTITY_KEY = "Routine|helper";
    goals["g7"] = helper;
    for (QMXTestCase* g : {goals["g1"], goals["g2"], goals["g3"], transition, goals2["u1"], run})
        g->CONTEXT_BROWSER_NAME_IN = "A in Pkg";

    // Code goals: one of the operation run, one of the state "on" (its CONTEXT_KEY lacks the
    // instance), one whose context has no node; a function set of class B.
    QMXTestCase* mcdc = Goal("Code", "Code|A|run (MCDC 1)|-1|", "Routine|A::run", "run", "run (MCDC 1)");
    QMXTestCase* onCode = Goal("Code", "Code|A|on: (Switch 1)|-1|", "State|on", "on", "on: (Switch 1)");
    QMXTestCase* lost = Goal("Code", "Code|Z|z (MCDC 1)|-1|", "Routine|Z::z", "z", "z (MCDC 1)");
    QMXTestCase* go = Goal("Operation", "Operation|B|go|-1|", "Class|B", "B", "go()");
    go->COVERED_ENTITY_KEY = "Routine|B::go";
    coverage.codeGoals = {mcdc, onCode, lost, go};
    // Two bool sets and one switch set give 3 MCDC goals. The operation set is counted with the
    // operations, making 3 of them together with g6 and g7.
    coverage.sets = {{"bool", {100, 101}, mcdc, false},
                     {"switch", {103}, onCode, false},
                     {"bool", {104}, lost, false},
                     {"operation", {102}, go, false}};
    coverage.open = {{"12|A.cpp|s1", "State|on"}, {"20|A.cpp|s2", "Routine|A::run"}, {"30|Z.cpp|z", "Class|Z"}};
    // Equal to the number of open statements above, so the reached count starts at 0.
    coverage.statementGoals = 3;
}

void ProgressTest::OpenWindow(bool withCoverage) {
    dlg = std::make_unique<QMXSearchDlg>();
    // An assertion that fails here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(dlg->Create(nullptr));
    dlg->show();
    dlg->m_pConfiguration = &configuration;
    dlg->m_pGoals = &goals;
    dlg->m_pGoals2 = &goals2;
    dlg->ShowPreparingWindow();
    dlg->InitGoalTree();
    // Remembered so that Start hands the window the same coverage object, or none.
    coverageGiven = withCoverage;
    dlg->SetCoverage(withCoverage ? &coverage : nullptr);
    dlg->AddCoverageGoals();
}

void ProgressTest::Start(unsigned timeLimit) {
    // As the run starts them: its clock first, then the window.
    GetRunClock().Start(folder, timeLimit, NotifyRunTimeLimitReached);
    dlg->StartProgress();
    dlg->SetSearchParameters(folder, timeLimit, true, coverageGiven ? &coverage : nullptr, "", "");
}

void ProgressTest::Write(const std::string& name, const std::string& content) {
    // Truncation means a second Write replaces the file, so a test that lets a file grow repeats
    // the earlier lines. Binary mode keeps line ends such as \r\n as given.
    std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
    out << content;
}

bool ProgressTest::Exists(const std::string& name) const { return fs::exists(folder + "/" + name); }

std::string ProgressTest::Tree() const {
    qmxui::TreeControl* tree = dlg->GetTree();
    std::string out;
    std::vector<std::pair<qmxui::TreeItem, int>> stack;
    for (qmxui::TreeItem r = tree->root_item(); r != nullptr; r = tree->next_sibling(r))
        stack.emplace_back(r, 0);
    // The stack hands out its last entry first, so the roots are reversed to come out in sibling
    // order. Children are pushed in reverse for the same reason, which puts an item's whole
    // subtree before its next sibling.
    std::reverse(stack.begin(), stack.end());
    while (!stack.empty()) {
        // The pair is copied, not referenced, because the next line removes it from the stack.
        auto [item, depth] = stack.back();
        stack.pop_back();
        const auto* data = reinterpret_cast<const QMXBrowserItem*>(tree->data(item));
        std::ostringstream line;
        // An item without data prints kind and solve state as -1, which keeps such lines
        // comparable too.
        line << std::string(depth * 2, ' ') << tree->item_text(item) << " |k" << (data ? data->kind : -1) << " o"
             << tree->overlay(item) << " s" << (data ? data->solveState : -1) << "\n";
        out += line.str();
        std::vector<qmxui::TreeItem> children;
        for (qmxui::TreeItem c = tree->first_child(item); c != nullptr; c = tree->next_sibling(c))
            children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, depth + 1);
    }
    return out;
}
