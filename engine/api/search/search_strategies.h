/* The five search strategies over the interpreter's stored states: breadth first, depth first,
 * random, random beam and heuristic (best first).
 *
 * A search only decides which stored state is expanded next. It reaches the interpreter through
 * SearchMachine (prepare, initial state, move, expand, open goals, store full, goal states,
 * heuristic values), so that the same loops run on the real interpreter (interpreter_search_machine)
 * and on a synthetic state graph. What a search reports is the maximum reached depth
 * (sarnol_run_state) and the three profile totals (search_profile); the result writers read the
 * interpreter afterwards.
 *
 * Common start: PrepareSearch with the goals (ascending), the initial state computed and queued at
 * depth 0 unless it is -1. Expansion of a pair (s, d): dropped when d is not below the depth
 * limit; otherwise the machine moves from the state expanded before into s (not before the first
 * expansion: it stands in the initial state), and the successors of s are queued at depth d + 1.
 * Every search ends when no goal is open, when the stop flag is set, when the store is full, or
 * when nothing is left to expand; it checks these after every pair it takes.
 *
 * - breadth first: front of the work list; depth first: its back (the successor generated last is
 *   expanded next). Both set the maximum reached depth to d at each expansion and keep the profile
 *   totals (whole search, successor generation, queueing) in profile_ticks.
 * - random: a pair drawn from the pair array with random stream 1 (seeded with 23), the last pair
 *   moved into its place. The maximum reached depth only grows.
 * - random beam: level by level; successors at which goals were newly solved go into the next
 *   level first (ascending ids), then up to the beam size of the other successors: all of them in
 *   reverse order of generation when they fit, else drawn with random stream 1; none with a beam
 *   size of 0 or less.
 * - heuristic: a binary min-heap on priority = weight x heuristic value of the successor + depth
 *   of the expanded state, computed in 64 bits and held at the 32-bit range. A successor without a
 *   heuristic value counts 0.
 *
 * Allocation: the work list is a deque, the pair array and the heap grow by doubling; nothing else
 * is allocated per expansion.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

// A state id and its depth (number of expansions from the initial state).
struct SearchPair {
    std::int32_t state = 0;
    std::int32_t depth = 0;
};

// The interpreter as the searches use it.
class SearchMachine {
public:
    virtual ~SearchMachine() = default;
    // A new visited-state table of tableSize slots and the goal tables of the goals.
    virtual void Prepare(std::int32_t tableSize, const std::set<std::string>& goals) = 0;
    // Runs the program's start and stores the initial state: its id, or -1.
    virtual std::int32_t InitialState() = 0;
    // Moves the machine from stored state from into stored state to.
    virtual void Goto(std::int32_t from, std::int32_t to) = 0;
    // A hint: the machine will soon move into stored state s (fetches what that move reads first).
    virtual void Prefetch(std::int32_t) {}
    // Expands the state the machine holds: successors gets the new states that hold no error, and
    // heuristic values (when a heuristic goal is set) one value per such successor.
    virtual void Expand(std::int32_t state, std::vector<std::int32_t>& successors) = 0;
    virtual const std::vector<std::int32_t>& HeuristicValues() = 0;
    virtual std::int32_t OpenGoals() = 0;
    virtual bool StoreFull() = 0;
    // The states at which goals were newly solved: emptied, and asked about a state.
    virtual void ClearGoalStates() = 0;
    virtual bool IsGoalState(std::int32_t state) = 0;
};

// The real interpreter (one process-wide instance).
SearchMachine& interpreter_search_machine();

// Profile counters 1 to 3, in profile_ticks: the whole search, successor generation, queueing
// (these two timed for a sample of the expansions, ProfileSample). Set to 0 by the breadth-first,
// depth-first and heuristic searches at their start.
struct SearchProfile {
    std::int64_t total = 0;
    std::int64_t generation = 0;
    std::int64_t queueing = 0;
};
extern SearchProfile search_profile;

// The process-wide work list of the breadth-first, depth-first and beam searches: emptied at
// their start, it keeps what was left in it until then.
std::deque<SearchPair>& search_work_list();

// The heap of the heuristic search: entries (state, depth, priority); the smallest priority
// first. A removal moves the hole from the root down to the child with the smaller priority (the
// right one when both are equal) to the bottom, puts the last entry there and lets it rise.
struct HeapEntry {
    std::int32_t state = 0;
    std::int32_t depth = 0;
    std::int32_t priority = 0;
};

class SearchHeap {
public:
    void Insert(HeapEntry e);
    HeapEntry RemoveMin();  // the heap must not be empty
    bool Empty() const { return entries_.empty(); }
    std::size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    void Rise(std::size_t k);
    std::vector<HeapEntry> entries_;
};

// The priority of a successor: weight x value + depth, held at the 32-bit range.
std::int32_t heuristic_priority(std::int32_t weight, std::int32_t value, std::int32_t depth);

// The searches on a given machine.
void search_bfs(SearchMachine& m, std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals);
void search_dfs(SearchMachine& m, std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals);
void search_random(SearchMachine& m, std::int32_t depthLimit, std::int32_t tableSize,
                   const std::set<std::string>& goals);
void search_beam(SearchMachine& m, std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals,
                 std::int32_t beamSize);
// The heuristic goal text is made the engine's heuristic goal for the search's preparation.
void search_heuristic(SearchMachine& m, std::int32_t depthLimit, std::int32_t tableSize,
                      const std::set<std::string>& goals, const std::string& heuristicGoal, std::int32_t weight);

// True when the latest search ran out of pairs to expand while it had left pairs unexpanded at
// its depth limit: the depth limit, not the state space, ended it. False while a search runs and
// after a search that ended otherwise (goals solved, a stop, the store full).
bool search_ended_at_depth_limit();
// Forgets the verdict of the previous search (for a start that runs no search).
void search_forget_depth_limit_end();

// The same on the interpreter, with the beam size and heuristic weight of the options.
void search_bfs(std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals);
void search_dfs(std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals);
void search_random(std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals);
void search_beam(std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals);
void search_heuristic(std::int32_t depthLimit, std::int32_t tableSize, const std::set<std::string>& goals,
                      std::string heuristicGoal);
