// The five strategies on a synthetic state graph: expansion order, maximum reached depth and the
// end conditions; the heap's order; the priority's range.
#include "search_strategies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <random>

#include "sarnol_options.h"

namespace {

// States are numbers; successors come from the edge map, each state stored once (a state met
// again is a duplicate and not listed). States in goalStates solve one goal each when stored.
class GraphMachine final : public SearchMachine {
public:
    std::map<std::int32_t, std::vector<std::int32_t>> edges;
    std::set<std::int32_t> goalStates;
    std::map<std::int32_t, std::int32_t> values;  // heuristic values (a state without one gets none)
    std::int32_t initial = 0;
    // Counts entries of expanded, so 2 makes StoreFull true after the second expansion; a negative
    // number means the store never fills.
    std::int32_t fullAfter = -1;                  // expansions after which the store is full
    // Runs at the end of each Goto, which lets a case change the run state between two expansions.
    std::function<void()> onMove;

    // The order of expansion, which is what the tests compare; Prepare empties it.
    std::vector<std::int32_t> expanded;

    // Only the number of goals counts here. Their names play no part, because goalStates decides
    // which states solve one.
    void Prepare(std::int32_t, const std::set<std::string>& goals) override {
        open_ = static_cast<std::int32_t>(goals.size());
        stored_.clear();
        expanded.clear();
    }
    // A negative initial stands for a machine without an initial state: it is returned but not
    // stored. The initial state solves no goal, even when goalStates lists it.
    std::int32_t InitialState() override {
        if (initial >= 0) stored_.insert(initial);
        current_ = initial;
        return initial;
    }
    void Goto(std::int32_t from, std::int32_t to) override {
        EXPECT_EQ(from, current_) << "a move starts from the state expanded last";
        current_ = to;
        if (onMove) onMove();
    }
    // Appends to successors without clearing it. values_ starts afresh and gets an entry only for
    // a successor that has a value, so it can be shorter than the successors: with values {1: 7},
    // expanding 0 gives successors {1, 2} and values {7}.
    void Expand(std::int32_t s, std::vector<std::int32_t>& successors) override {
        EXPECT_EQ(s, current_);
        expanded.push_back(s);
        values_.clear();
        for (std::int32_t x : edges[s]) {
            // A state stored before is skipped whole: it is not listed, adds no value and cannot
            // solve a goal a second time.
            if (!stored_.insert(x).second) continue;
            successors.push_back(x);
            if (values.count(x) != 0) values_.push_back(values[x]);
            if (goalStates.count(x) != 0) {
                covering_.insert(x);
                --open_;
            }
        }
    }
    const std::vector<std::int32_t>& HeuristicValues() override { return values_; }
    std::int32_t OpenGoals() override { return open_; }
    bool StoreFull() override { return fullAfter >= 0 && static_cast<std::int32_t>(expanded.size()) >= fullAfter; }
    void ClearGoalStates() override { covering_.clear(); }
    bool IsGoalState(std::int32_t s) override { return covering_.count(s) != 0; }

private:
    std::set<std::int32_t> stored_;
    std::set<std::int32_t> covering_;
    std::vector<std::int32_t> values_;
    std::int32_t current_ = -1;
    std::int32_t open_ = 0;
};

// 0 -> 1 2; 1 -> 3; 2 -> 4 5; 4 -> 6. Depths: 1, 2 at 1; 3, 4, 5 at 2; 6 at 3.
GraphMachine TreeMachine() {
    GraphMachine m;
    m.edges = {{0, {1, 2}}, {1, {3}}, {2, {4, 5}}, {4, {6}}};
    return m;
}

// One goal that stays open unless a case fills goalStates, so the search runs until the graph or
// another end condition stops it.
const std::set<std::string> kOneGoal = {"never"};

enum class Kind { Bfs, Dfs, Random, Beam, Heuristic };

// beamSize reaches only the beam search and weight only the heuristic one; the other strategies
// ignore them.
void RunSearch(Kind kind, GraphMachine& m, std::int32_t depthLimit, const std::set<std::string>& goals,
         std::int32_t beamSize = 100, std::int32_t weight = 0) {
    // The marker for "no depth written": a search that expands nothing must leave it at -1.
    sarnol_run_state.maxReachedDepth = -1;
    switch (kind) {
        case Kind::Bfs: search_bfs(m, depthLimit, 1000, goals); break;
        case Kind::Dfs: search_dfs(m, depthLimit, 1000, goals); break;
        case Kind::Random: search_random(m, depthLimit, 1000, goals); break;
        case Kind::Beam: search_beam(m, depthLimit, 1000, goals, beamSize); break;
        case Kind::Heuristic: search_heuristic(m, depthLimit, 1000, goals, "", weight); break;
    }
}

class SearchStrategiesTest : public ::testing::Test {
protected:
    void SetUp() override { sarnol_options_reset(); }
    void TearDown() override { sarnol_options_reset(); }
};

// Each case runs on a fresh tree. Depth first takes 2 after 0, then 5, 4, 6, and only then 1 and
// 3; it ends on state 3 at depth 2, so 2 is expected although 6 lay at depth 3. In the wide beam
// case the level after 2 and 1 is stored as 4, 5, 3 and expanded backwards as 3, 5, 4. Its two
// goals keep one open after state 2 has solved the other.
TEST_F(SearchStrategiesTest, ExpansionOrderAndDepth) {
    struct Case {
        const char* what;
        Kind kind;
        std::int32_t depthLimit;
        std::set<std::string> goals;
        std::int32_t beamSize;
        std::function<void(GraphMachine&)> setUp;
        std::vector<std::int32_t> order;
        std::int32_t maxDepth;  // -1: never written
    };
    const auto none = [](GraphMachine&) {};
    const Case cases[] = {
        {"breadth first: the depth of the state expanded last", Kind::Bfs, 100, kOneGoal, 0, none,
         {0, 1, 2, 3, 4, 5, 6}, 3},
        {"depth first: the last successor next; the depth of the state expanded last", Kind::Dfs, 100, kOneGoal, 0,
         none, {0, 2, 5, 4, 6, 1, 3}, 2},
        {"depth limit 0: the initial state is never expanded", Kind::Bfs, 0, kOneGoal, 0, none, {}, -1},
        {"depth limit 2: pairs at depth 2 are dropped", Kind::Bfs, 2, kOneGoal, 0, none, {0, 1, 2}, 1},
        {"no goal: one expansion", Kind::Dfs, 100, {}, 0, none, {0}, 0},
        {"no initial state: nothing", Kind::Bfs, 100, kOneGoal, 0, [](GraphMachine& m) { m.initial = -1; }, {}, -1},
        {"a stop between expansions: one more expansion", Kind::Bfs, 100, kOneGoal, 0,
         [](GraphMachine& m) { m.onMove = [] { sarnol_run_state.stopFlag = 1; }; }, {0, 1}, 1},
        {"the store is full: the search ends", Kind::Dfs, 100, kOneGoal, 0,
         [](GraphMachine& m) { m.fullAfter = 2; }, {0, 2}, 1},
        {"the goal is solved: the search ends", Kind::Bfs, 100, kOneGoal, 0,
         [](GraphMachine& m) { m.goalStates = {4}; }, {0, 1, 2}, 1},
        {"beam wider than the level: reverse order, goal states first", Kind::Beam, 100, {"a", "b"}, 3,
         [](GraphMachine& m) { m.goalStates = {2}; }, {0, 2, 1, 3, 5, 4, 6}, 3},
        {"beam size 0: only goal states", Kind::Beam, 100, {"a", "b"}, 0,
         [](GraphMachine& m) { m.goalStates = {2}; }, {0, 2}, 1},
        {"heuristic weight 0: level by level", Kind::Heuristic, 100, kOneGoal, 0, none, {0, 1, 2, 3, 5, 4, 6}, 3},
        {"heuristic depth limit 0", Kind::Heuristic, 0, kOneGoal, 0, none, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stop case leaves the flag at 1, and the cases after it must not start with a raised
        // flag.
        sarnol_run_state.stopFlag = 0;
        GraphMachine m = TreeMachine();
        // The changes made here outlast the search's call of Prepare, which resets only the open
        // goal count, the stored states and the expansion list.
        c.setUp(m);
        RunSearch(c.kind, m, c.depthLimit, c.goals, c.beamSize);
        EXPECT_EQ(m.expanded, c.order);
        EXPECT_EQ(sarnol_run_state.maxReachedDepth.load(), c.maxDepth);
    }
}

TEST_F(SearchStrategiesTest, RandomChoicesRepeatAndCoverTheGraph) {
    for (Kind kind : {Kind::Random, Kind::Beam}) {
        std::vector<std::vector<std::int32_t>> runs;
        for (int run = 0; run < 2; ++run) {
            GraphMachine m;
            // States 0 to 39 have two children each and the last child is 2 * 39 + 2 = 80. That
            // makes 81 states, none reached twice, so a search that misses or repeats one shows in
            // the count.
            for (std::int32_t s = 0; s < 40; ++s) m.edges[s] = {2 * s + 1, 2 * s + 2};
            RunSearch(kind, m, 100, kOneGoal, 3);
            runs.push_back(m.expanded);
        }
        // Both runs use machines built alike, so equal orders mean that the random choices start
        // from the same point in each search.
        EXPECT_EQ(runs[0], runs[1]);
        if (kind == Kind::Random) {
            EXPECT_EQ(runs[0].size(), 81u) << "every state expanded";
        } else {
            // Three states a level after the first levels.
            EXPECT_LT(runs[0].size(), 30u);
            // With three states a level the beam expands 1 + 2 + 3 + 3 + 3 = 12 states down to
            // depth 4, and at most 18 in all, well inside both bounds.
            EXPECT_GT(runs[0].size(), 5u);
        }
    }
}

TEST_F(SearchStrategiesTest, HeuristicSearchExpandsTheSmallestPriorityFirst) {
    GraphMachine m = TreeMachine();
    // With weight 10 a priority is 10 times the value plus the depth of the state being expanded,
    // not of the successor. State 4, found from 2 at depth 1, gets 10 * 1 + 1 = 11. State 3 has
    // the low priority 1 but enters the heap only when 1, at 50, is expanded.
    m.values = {{1, 5}, {2, 0}, {3, 0}, {4, 1}, {5, 2}, {6, 0}};
    RunSearch(Kind::Heuristic, m, 100, kOneGoal, 0, 10);
    // 2 (0) before 1 (50); 4 (11) before 5 (21); 6 (2) at once; then 5, 1 and 3 (1).
    EXPECT_EQ(m.expanded, (std::vector<std::int32_t>{0, 2, 4, 6, 5, 1, 3}));
}

TEST_F(SearchStrategiesTest, SuccessorsWithoutHeuristicValueCountZero) {
    GraphMachine m = TreeMachine();
    m.values = {{1, 7}};  // one value for the first successor alone; none for every later one
    RunSearch(Kind::Heuristic, m, 100, kOneGoal, 0, 10);
    EXPECT_EQ(m.expanded.size(), 7u);
    EXPECT_EQ(m.expanded[1], 2) << "2 counts 0, before 1 at 70";
}

TEST_F(SearchStrategiesTest, PriorityIsHeldAtThe32BitRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(heuristic_priority(10, 3, 4), 34);
    // 10 * 300000000 is 3000000000, above the largest 32-bit value 2147483647, so the result is
    // held there.
    EXPECT_EQ(heuristic_priority(10, 300000000, 0), kMax);
    EXPECT_EQ(heuristic_priority(10, kMax, kMax), kMax);
    EXPECT_EQ(heuristic_priority(-10, 300000000, 0), kMin);
    // A large distance stays behind a small one instead of wrapping in front of it.
    GraphMachine m;
    m.edges = {{0, {1, 2}}, {1, {}}, {2, {}}};
    // 10 * 400000000 wrapped to 32 bits would be -294967296, which would put state 1 before state
    // 2 at 10.
    m.values = {{1, 400000000}, {2, 1}};
    RunSearch(Kind::Heuristic, m, 100, kOneGoal, 0, 10);
    EXPECT_EQ(m.expanded, (std::vector<std::int32_t>{0, 2, 1}));
}

TEST_F(SearchStrategiesTest, HeapRemovalOrder) {
    // Equal priorities: the hole goes to the right child, the last entry rises from the bottom.
    SearchHeap heap;
    // All five have priority 0, so the order shows the heap's own tie rule. Removing 1 from 1 2 3
    // 4 5 lifts the right child 3 to the top and puts 5 in its place, leaving 3 2 5 4. Searches
    // with equal priorities depend on this order.
    for (std::int32_t s = 1; s <= 5; ++s) heap.Insert({s, 0, 0});
    std::vector<std::int32_t> order;
    while (!heap.Empty()) order.push_back(heap.RemoveMin().state);
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 3, 5, 4, 2}));
    // Mixed priorities come out in ascending order.
    std::mt19937 random(7);
    std::vector<std::int32_t> priorities;
    for (int k = 0; k < 500; ++k) {
        // The cast comes before the subtraction so that it is done on signed numbers. The range
        // -25 to 24 gives negative priorities and, over 500 entries, many ties.
        priorities.push_back(static_cast<std::int32_t>(random() % 50) - 25);
        heap.Insert({k, 0, priorities.back()});
    }
    std::sort(priorities.begin(), priorities.end());
    std::vector<std::int32_t> removed;
    while (!heap.Empty()) removed.push_back(heap.RemoveMin().priority);
    // Only priorities are compared, since the order among equal ones is no part of this check.
    EXPECT_EQ(removed, priorities);
}

}  // namespace
