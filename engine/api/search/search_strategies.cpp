// The search strategies (see search_strategies.h).
#include "search_strategies.h"

#include <algorithm>
#include <limits>

#include "goal_checks.h"
#include "profile_clock.h"
#include "random_streams.h"
#include "sarnol_options.h"
#include "state_store.h"
#include "store_ops.h"

SearchProfile search_profile;

namespace {

class InterpreterSearchMachine final : public SearchMachine {
public:
    void Prepare(std::int32_t tableSize, const std::set<std::string>& goals) override {
        const std::vector<std::string> texts(goals.begin(), goals.end());
        StoreOps::PrepareSearch(tableSize, 1, 1, 1, texts);
    }
    std::int32_t InitialState() override { return StoreOps::ComputeInitialState(); }
    void Goto(std::int32_t from, std::int32_t to) override { StoreOps::GotoState(from, to); }
    void Prefetch(std::int32_t s) override { StoreOps::PrefetchState(s); }
    void Expand(std::int32_t state, std::vector<std::int32_t>& successors) override {
        // Emptied before every expansion, so that values of a search that does not read them
        // never pile up.
        StoreOps::SuccessorHeuristicValues().clear();
        StoreOps::GenerateSuccessors(state, successors);
    }
    const std::vector<std::int32_t>& HeuristicValues() override { return StoreOps::SuccessorHeuristicValues(); }
    std::int32_t OpenGoals() override { return open_goal_count(); }
    bool StoreFull() override { return StoreOps::StateStoreFull(); }
    void ClearGoalStates() override { CoveringStatesClear(); }
    bool IsGoalState(std::int32_t state) override { return CoveringStates().count(state) != 0; }
};

std::deque<SearchPair> work_list;

// See search_ended_at_depth_limit: pairs left at the limit by the running search, and the verdict.
bool g_left_at_depth_limit = false;
bool g_ended_at_depth_limit = false;

bool search_ends(SearchMachine& m) { return m.OpenGoals() == 0 || sarnol_stop_requested() || m.StoreFull(); }

void set_max_depth(std::int32_t d) { sarnol_run_state.maxReachedDepth.store(d, std::memory_order_relaxed); }

void raise_max_depth(std::int32_t d) {
    if (d > sarnol_run_state.maxReachedDepth.load(std::memory_order_relaxed)) set_max_depth(d);
}

// The move into s before its expansion: none before the first one, when the machine stands in
// the initial state.
class Mover {
public:
    void Into(SearchMachine& m, std::int32_t s) {
        if (previous_ >= 0) m.Goto(previous_, s);
        previous_ = s;
    }

private:
    std::int32_t previous_ = -1;
};

// Draws a position among n > 0 with random stream 1 (draws are never negative).
std::size_t draw(std::size_t n) { return static_cast<std::size_t>(rng1_next()) % n; }

// Takes the pair at position k and moves the last pair into its place.
SearchPair take_at(std::vector<SearchPair>& pairs, std::size_t k) {
    const SearchPair p = pairs[k];
    pairs[k] = pairs.back();
    pairs.pop_back();
    return p;
}

constexpr std::size_t kPairArrayStart = 100000;

// What the searches that take one pair at a time differ in: the pairs still to expand.
class SearchFrontier {
public:
    virtual ~SearchFrontier() = default;
    virtual bool Empty() const = 0;
    // Takes the pair to expand next (the frontier is not empty).
    virtual SearchPair Take() = 0;
    // The state that Take will give after the pair just taken is expanded, when that is known
    // already (breadth first: the front), else -1.
    virtual std::int32_t Upcoming() const { return -1; }
    // Adds the initial state at depth 0.
    virtual void AddInitial(std::int32_t state) = 0;
    // Adds the successors of the pair just expanded (the machine holds their heuristic values).
    virtual void AddSuccessors(const SearchPair& parent, const std::vector<std::int32_t>& successors,
                               SearchMachine& m) = 0;
};

// The work list: its front (breadth first) or its back (depth first).
class ListFrontier final : public SearchFrontier {
public:
    explicit ListFrontier(bool fromBack) : fromBack_(fromBack) { work_list.clear(); }
    bool Empty() const override { return work_list.empty(); }
    SearchPair Take() override {
        SearchPair p;
        if (fromBack_) {
            p = work_list.back();
            work_list.pop_back();
        } else {
            p = work_list.front();
            work_list.pop_front();
        }
        return p;
    }
    std::int32_t Upcoming() const override { return fromBack_ || work_list.empty() ? -1 : work_list.front().state; }
    void AddInitial(std::int32_t state) override { work_list.push_back({state, 0}); }
    void AddSuccessors(const SearchPair& parent, const std::vector<std::int32_t>& successors, SearchMachine&) override {
        for (std::int32_t x : successors) work_list.push_back({x, parent.depth + 1});
    }

private:
    bool fromBack_;
};

// The pair array: a pair drawn with random stream 1, the last pair moved into its place.
class RandomFrontier final : public SearchFrontier {
public:
    RandomFrontier() { pairs_.reserve(kPairArrayStart); }
    bool Empty() const override { return pairs_.empty(); }
    SearchPair Take() override { return take_at(pairs_, draw(pairs_.size())); }
    void AddInitial(std::int32_t state) override { pairs_.push_back({state, 0}); }
    void AddSuccessors(const SearchPair& parent, const std::vector<std::int32_t>& successors, SearchMachine&) override {
        for (std::int32_t x : successors) pairs_.push_back({x, parent.depth + 1});
    }

private:
    std::vector<SearchPair> pairs_;
};

// The heap on weight x heuristic value of the successor + depth of the expanded state.
class HeapFrontier final : public SearchFrontier {
public:
    explicit HeapFrontier(std::int32_t weight) : weight_(weight) {}
    bool Empty() const override { return heap_.Empty(); }
    SearchPair Take() override {
        const HeapEntry e = heap_.RemoveMin();
        return {e.state, e.depth};
    }
    void AddInitial(std::int32_t state) override { heap_.Insert({state, 0, 0}); }
    void AddSuccessors(const SearchPair& parent, const std::vector<std::int32_t>& successors,
                       SearchMachine& m) override {
        const std::vector<std::int32_t>& values = m.HeuristicValues();
        for (std::size_t k = 0; k < successors.size(); ++k) {
            const std::int32_t h = k < values.size() ? values[k] : 0;
            heap_.Insert({successors[k], parent.depth + 1, heuristic_priority(weight_, h, parent.depth)});
        }
    }

private:
    SearchHeap heap_;
    std::int32_t weight_;
};

// How a search reports its depth and time: breadth first, depth first and heuristic set the
// maximum reached depth at each expansion and keep the profile totals; random only raises it.
enum class Reporting { DepthAndProfile, DeepestOnly };

// The one loop of the searches that take one pair at a time, on a prepared machine.
void search_frontier(SearchMachine& m, std::int32_t depthLimit, SearchFrontier& frontier, Reporting reporting) {
    const bool profiled = reporting == Reporting::DepthAndProfile;
    g_left_at_depth_limit = false;
    g_ended_at_depth_limit = false;
    const std::int32_t initial = m.InitialState();
    if (initial != -1) frontier.AddInitial(initial);
    if (profiled) search_profile = SearchProfile{};
    const std::int64_t started = profile_ticks();
    std::vector<std::int32_t> successors;
    Mover mover;
    // Generation and queueing are timed for a sample of the expansions.
    ProfileSample sample;
    while (!frontier.Empty()) {
        const SearchPair p = frontier.Take();
        if (p.depth < depthLimit) {
            mover.Into(m, p.state);
            successors.clear();
            if (profiled) {
                set_max_depth(p.depth);
            } else {
                raise_max_depth(p.depth);
            }
            const std::int64_t weight = profiled ? sample.Next() : 0;
            const std::int64_t t0 = weight != 0 ? profile_ticks() : 0;
            // The next state's first read is fetched while this one is expanded.
            if (const std::int32_t next = frontier.Upcoming(); next >= 0) m.Prefetch(next);
            m.Expand(p.state, successors);
            const std::int64_t t1 = weight != 0 ? profile_ticks() : 0;
            frontier.AddSuccessors(p, successors, m);
            if (weight != 0) {
                search_profile.generation += (t1 - t0) * weight;
                search_profile.queueing += (profile_ticks() - t1) * weight;
            }
        } else {
            g_left_at_depth_limit = true;
        }
        if (search_ends(m)) {
            g_left_at_depth_limit = false;
            break;
        }
    }
    g_ended_at_depth_limit = g_left_at_depth_limit;
    if (profiled) search_profile.total += profile_ticks() - started;
}

}  // namespace

SearchMachine& interpreter_search_machine() {
    static InterpreterSearchMachine machine;
    return machine;
}

std::deque<SearchPair>& search_work_list() { return work_list; }

bool search_ended_at_depth_limit() { return g_ended_at_depth_limit; }

void search_forget_depth_limit_end() { g_ended_at_depth_limit = false; }

/* ---- Heap ---- */

void SearchHeap::Insert(HeapEntry e) {
    entries_.push_back(e);
    Rise(entries_.size() - 1);
}

void SearchHeap::Rise(std::size_t k) {
    const HeapEntry e = entries_[k];
    while (k > 0) {
        const std::size_t parent = (k - 1) / 2;
        if (entries_[parent].priority <= e.priority) break;
        entries_[k] = entries_[parent];
        k = parent;
    }
    entries_[k] = e;
}

HeapEntry SearchHeap::RemoveMin() {
    const HeapEntry top = entries_[0];
    const std::size_t n = entries_.size();
    std::size_t hole = 0;
    for (;;) {
        const std::size_t left = 2 * hole + 1;
        if (left >= n) break;
        const std::size_t right = left + 1;
        const std::size_t child =
            right < n && entries_[right].priority <= entries_[left].priority ? right : left;
        entries_[hole] = entries_[child];
        hole = child;
    }
    if (hole != n - 1) {
        entries_[hole] = entries_[n - 1];
        entries_.pop_back();
        Rise(hole);
    } else {
        entries_.pop_back();
    }
    return top;
}

std::int32_t heuristic_priority(std::int32_t weight, std::int32_t value, std::int32_t depth) {
    const std::int64_t p = std::int64_t{weight} * value + depth;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(p, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

/* ---- The searches ---- */

void search_bfs(SearchMachine& m, std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals) {
    ListFrontier frontier(false);
    m.Prepare(tableSize, goals);
    search_frontier(m, depthLimit, frontier, Reporting::DepthAndProfile);
}

void search_dfs(SearchMachine& m, std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals) {
    ListFrontier frontier(true);
    m.Prepare(tableSize, goals);
    search_frontier(m, depthLimit, frontier, Reporting::DepthAndProfile);
}

void search_random(SearchMachine& m, std::int32_t depthLimit, std::int32_t tableSize,
                   const std::set<std::string>& goals) {
    RandomFrontier frontier;
    rng1_seed(23);
    m.Prepare(tableSize, goals);
    search_frontier(m, depthLimit, frontier, Reporting::DeepestOnly);
}

void search_beam(SearchMachine& m, std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals,
                 std::int32_t beamSize) {
    work_list.clear();
    g_left_at_depth_limit = false;
    g_ended_at_depth_limit = false;
    std::vector<SearchPair> candidates;
    candidates.reserve(kPairArrayStart);
    std::set<std::int32_t> goalStates;
    rng1_seed(23);
    m.Prepare(tableSize, goals);
    const std::int32_t initial = m.InitialState();
    if (initial != -1) work_list.push_back({initial, 0});
    std::vector<std::int32_t> successors;
    Mover mover;
    while (!work_list.empty()) {
        std::int32_t lastDepth = 0;
        while (!work_list.empty()) {
            const SearchPair p = work_list.front();
            work_list.pop_front();
            lastDepth = p.depth;
            if (p.depth < depthLimit) {
                mover.Into(m, p.state);
                successors.clear();
                raise_max_depth(p.depth);
                m.ClearGoalStates();
                m.Expand(p.state, successors);
                for (std::int32_t x : successors) {
                    if (m.IsGoalState(x)) {
                        goalStates.insert(x);
                    } else {
                        candidates.push_back({x, p.depth + 1});
                    }
                }
            } else {
                g_left_at_depth_limit = true;
            }
            if (search_ends(m)) return;
        }
        // The level ends: goal states first, then the beam of the other candidates.
        for (std::int32_t g : goalStates) work_list.push_back({g, lastDepth + 1});
        goalStates.clear();
        const std::size_t n = candidates.size();
        if (beamSize >= 0 && n <= static_cast<std::size_t>(beamSize)) {
            for (std::size_t k = n; k-- > 0;) work_list.push_back(candidates[k]);
        } else if (beamSize >= 1) {
            for (std::int32_t k = 0; k < beamSize; ++k) work_list.push_back(take_at(candidates, draw(candidates.size())));
        }
        candidates.clear();
    }
    g_ended_at_depth_limit = g_left_at_depth_limit;
}

void search_heuristic(SearchMachine& m, std::int32_t depthLimit, std::int32_t tableSize,
                      const std::set<std::string>& goals, const std::string& heuristicGoal, std::int32_t weight) {
    sarnol_heuristic_goal = heuristicGoal;
    // The text belongs to this search, however it ends: later preparations look up no heuristic goal.
    struct ForgetText {
        ~ForgetText() { goal_checks_set_heuristic_text(""); }
    } forget;
    goal_checks_set_heuristic_text(heuristicGoal);
    m.Prepare(tableSize, goals);
    HeapFrontier frontier(weight);
    search_frontier(m, depthLimit, frontier, Reporting::DepthAndProfile);
}

/* ---- On the interpreter ---- */

void search_bfs(std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals) {
    search_bfs(interpreter_search_machine(), depthLimit, tableSize, goals);
}

void search_dfs(std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals) {
    search_dfs(interpreter_search_machine(), depthLimit, tableSize, goals);
}

void search_random(std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals) {
    search_random(interpreter_search_machine(), depthLimit, tableSize, goals);
}

void search_beam(std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals) {
    search_beam(interpreter_search_machine(), depthLimit, tableSize, goals, sarnol_options.beamSize);
}

void search_heuristic(std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals,
                      std::string heuristicGoal) {
    search_heuristic(interpreter_search_machine(), depthLimit, tableSize, goals, heuristicGoal, sarnol_options.hwFactor);
}
