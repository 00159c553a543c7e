// The interpreter's goal checks and the goal tables that a search's preparation builds.
#include "goal_checks.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>

#include "OOVMSourceInfo.h"
#include "goal_eval.h"
#include "goal_terms.h"
#include "handler_hooks.h"
#include "interp_containers.h"
#include "interp_reset.h"
#include "machine_state.h"
#include "profile_clock.h"
#include "smi_expr.h"
#include "state_store.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// Only owned holds the records; the other members refer to them by raw pointer or by line number.
// The struct is therefore replaced as a whole, never member by member, so that no table outlives
// the records it points to.
struct GoalTables {
    std::vector<std::unique_ptr<StateGoal>> owned;  // every record of the preparation
    std::vector<StateGoal*> goals;                  // in line order
    std::unordered_map<const StateGoal*, std::int32_t> lineOf;
    BitMatrix memberMarker;
    std::vector<std::uint8_t> staticMarker;
    std::map<std::int32_t, std::vector<StateGoal*>> staticGoals;
    std::map<std::int32_t, std::vector<StateGoal*>> classGoals;
    // Per class index: the goals of the class, or none once all are solved (or never any).
    std::vector<std::unique_ptr<std::vector<StateGoal*>>> classTable;
    bool classTableExists = false;
    std::map<std::string, StateGoal*> goalTexts;
    std::vector<StateGoal*> numberTable;
    std::int32_t openGoals = 0;
    // The goal hit set: goals in line order, each once.
    std::vector<std::int32_t> hitLines;
    // Parallel to goals: a flag is 1 exactly while that line is in hitLines. Code that empties
    // hitLines must clear the flags too, or the goal's later hits are dropped as duplicates.
    std::vector<std::uint8_t> inHitSet;
    std::set<std::int32_t> coveringStates;
    const StateGoal* heuristicGoal = nullptr;
};

GoalTables tables;
std::atomic<std::int32_t> hit_counter{0};
// Kept outside GoalTables, so a release does not lower it. It only grows, and a later number table
// may be larger than its own goals need.
std::int32_t highest_number = 0;
std::string heuristic_text;
std::int64_t goal_checking_ns = 0;

// Puts a goal into the hit set at most once until the set is recorded or cleared. Goals outside
// the current preparation have no line and are ignored.
void hit(const StateGoal* g) {
    const auto it = tables.lineOf.find(g);
    if (it == tables.lineOf.end()) return;
    const std::int32_t line = it->second;
    if (tables.inHitSet[static_cast<std::size_t>(line)] != 0) return;
    tables.inHitSet[static_cast<std::size_t>(line)] = 1;
    tables.hitLines.push_back(line);
}

// Steps 1 and 2 of every check: a hit with multicoverage, and the solving of an open goal.
void check_one(StateGoal& g) {
    // With multicoverage a goal is evaluated for hits even after it is solved. The solving branch
    // below adds a hit only without multicoverage, since otherwise this line has already done it.
    if (sarnol_options.multiCoverage != 0 && CheckGoal(g)) hit(&g);
    if (g.solved == 0 && CheckGoal(g)) {
        g.solved = 1;
        if (sarnol_options.multiCoverage == 0) hit(&g);
        I::solvedGoals.Add(g.text);
        --tables.openGoals;
        // Several goals may share a number while the table keeps one of them. If A and B both have
        // number 4 and the slot holds B, solving A must leave the slot alone; hence the pointer
        // comparison.
        if (sarnol_options.fastGoalCheck != 0) {
            const std::int32_t n = g.GetGoalNumber();
            if (n >= 0 && static_cast<std::size_t>(n) < tables.numberTable.size() &&
                tables.numberTable[static_cast<std::size_t>(n)] == &g) {
                tables.numberTable[static_cast<std::size_t>(n)] = nullptr;
            }
        }
    }
}

// The part of t after its first "->" up to the first blank or "=" (empty without "->").
std::string member_text(const std::string& t) {
    // For "a->b->x == 3" the first arrow leaves "b->x == 3", and the cut at the blank gives
    // "b->x". For "p->n=3" the result is "n". Without a blank or "=" the whole rest is returned.
    const std::size_t arrow = t.find("->");
    if (arrow == std::string::npos) return {};
    const std::string rest = t.substr(arrow + 2);
    return rest.substr(0, rest.find_first_of(" ="));
}

// The class indices of the base-class closure of the class (itself included).
std::set<std::int32_t> closure_indices(std::int32_t classIndex) {
    // The class itself is entered first, so the result is never empty, even when no source class
    // is found for the index.
    std::set<std::int32_t> indices{classIndex};
    OOVMSourceClass* cls = S::FindClass(S::GetClassNameByIndex(classIndex));
    if (cls == nullptr) return indices;
    S::ClassSet supers;
    S::CollectSuperclasses(*cls, supers);
    for (OOVMSourceClass* b : supers) {
        const std::int32_t k = S::GetClassIndex(b->name);
        if (k > 0) indices.insert(k);
    }
    return indices;
}

// The terms of the goal's identifiers.
void collect_terms(const SmiExpr* e, std::vector<const GoalTerm*>& terms) {
    if (e == nullptr) return;
    if (smi_expr_type_get(e) == SMI_EXPR_IDENTIFIER) {
        const char* name = smi_expr_name_get_NC(e);
        if (name != nullptr) {
            if (const GoalTerm* t = find_goal_term(name)) terms.push_back(t);
        }
        return;
    }
    collect_terms(smi_expr_left_get(e), terms);
    collect_terms(smi_expr_right_get(e), terms);
}

// The (class index, member number) pairs of the members that the goal's object terms read, in
// their class and its base classes.
void mark_members(const StateGoal& g, const std::string& text, std::vector<std::pair<std::int32_t, std::int32_t>>& marks) {
    std::vector<const GoalTerm*> terms;
    collect_terms(g.tree, terms);
    const std::string member = member_text(text);
    for (const GoalTerm* t : terms) {
        // Static terms are left out because stores to them are found by address, through
        // staticMarker and staticGoals.
        if (t->kind == GOAL_TERM_STATIC || t->steps.empty()) continue;
        const std::int32_t c = t->finalClassIndex > 0 ? t->finalClassIndex : t->classIndex;
        marks.emplace_back(c, t->steps.back().member);
        if (member.empty() || S::FindClass(S::GetClassNameByIndex(c)) == nullptr) continue;
        // The member is resolved by name again in each class of the closure, since its number
        // there need not be the one found in c. A class that does not know the name gives -1 and
        // gets no mark.
        for (std::int32_t b : closure_indices(c)) {
            std::string path;
            const std::int32_t m = S::ResolveVariableReference(S::GetClassNameByIndex(b), member, 1, path);
            if (m != -1) marks.emplace_back(b, m);
        }
    }
}

}  // namespace

// Destroys the records, so StateGoal pointers obtained earlier, for example from prepared_goals,
// become invalid. The heuristic text, the highest number and the hit counter survive.
void ReleaseGoalTables() {
    tables = GoalTables{};
    goal_checking_ns = 0;
    reset_goal_tables();
}

// Works in two passes: the first compiles the goals and gathers marks and lists, the second builds
// the tables whose sizes are known only then. The heuristic text must be set beforehand, as it is
// compared with each line here.
void PrepareGoalTables(const std::vector<std::string>& goalTexts) {
    ReleaseGoalTables();
    const std::int32_t bound = std::max(1, S::NextClassIndex);
    std::vector<std::pair<std::int32_t, std::int32_t>> marks;
    // A negative memorySize is raised to 0 first; cast directly to size_t it would become a huge
    // length.
    tables.staticMarker.assign(static_cast<std::size_t>(std::max(0, I::memorySize)), 0);
    const bool fast = sarnol_options.fastGoalCheck != 0;
    for (const std::string& t : goalTexts) {
        std::unique_ptr<StateGoal> owned = compile_state_goal(t);
        if (owned == nullptr || owned->tree == nullptr) continue;  // reported by the compiler
        StateGoal* g = owned.get();
        g->ComputeValueKinds();
        g->CollectClasses();
        g->CollectStatics();
        if (fast) highest_number = std::max(highest_number, g->GetGoalNumber());
        if (!heuristic_text.empty() && heuristic_text == t) tables.heuristicGoal = g;
        mark_members(*g, t, marks);
        for (std::int32_t c : g->classes) {
            // A goal is listed under its class and the base classes: one on class 5 with base 2
            // enters both lists. It can enter a list twice when its classes share a base; the
            // solved flag and the hit flag make the second check add nothing.
            for (std::int32_t k : closure_indices(c)) tables.classGoals[k].push_back(g);
        }
        for (std::int32_t a : g->statics) {
            tables.staticGoals[a].push_back(g);
            if (a >= 0 && static_cast<std::size_t>(a) < tables.staticMarker.size()) {
                tables.staticMarker[static_cast<std::size_t>(a)] = 1;
            }
        }
        ++tables.openGoals;
        // A repeated text keeps only its last record here, while goals and openGoals count each
        // occurrence.
        tables.goalTexts[t] = g;
        tables.lineOf[g] = static_cast<std::int32_t>(tables.goals.size());
        tables.goals.push_back(g);
        tables.owned.push_back(std::move(owned));
    }
    // The matrix is as wide as the highest member number marked needs, at least the usual width,
    // so that no goal's member falls outside it and goes unchecked.
    std::int32_t columns = kMemberMarkerColumns;
    // Member numbers start at 0, so member 230 needs 231 columns, while member 199 still fits the
    // usual 200.
    for (const auto& [c, m] : marks) columns = std::max(columns, m + 1);
    tables.memberMarker.Init(bound, columns);
    for (const auto& [c, m] : marks) tables.memberMarker.Set(c, m);
    tables.inHitSet.assign(tables.goals.size(), 0);
    tables.classTable.resize(static_cast<std::size_t>(bound));
    for (std::int32_t c = 1; c < bound; ++c) {
        const auto it = tables.classGoals.find(c);
        if (it != tables.classGoals.end()) {
            // The list is copied, so dropping a finished class later leaves classGoals unchanged.
            tables.classTable[static_cast<std::size_t>(c)] = std::make_unique<std::vector<StateGoal*>>(it->second);
        }
    }
    tables.classTableExists = true;
    build_goal_term_table();
    if (fast) {
        tables.numberTable.assign(static_cast<std::size_t>(highest_number) + 1, nullptr);
        for (const auto& [text, g] : tables.goalTexts) {
            const std::int32_t n = g->GetGoalNumber();
            // Negative numbers get no slot. Among goals with the same number the last in text
            // order wins, because goalTexts is walked in that order.
            if (n >= 0 && n <= highest_number) tables.numberTable[static_cast<std::size_t>(n)] = g;
        }
    }
}

bool CheckGoal(const StateGoal& goal) { return goal_holds(goal); }

void CheckAllGoals(std::int32_t address) {
    const auto it = tables.staticGoals.find(address);
    if (it == tables.staticGoals.end()) return;
    const std::int64_t started = profile_ns();
    for (StateGoal* g : it->second) check_one(*g);
    goal_checking_ns += profile_ns() - started;
}

// A null entry covers both a class without goals and one whose goals are all solved, so either
// costs only this lookup and no clock reading.
void CheckGoalsAt(std::int32_t classIndex) {
    if (classIndex < 0 || static_cast<std::size_t>(classIndex) >= tables.classTable.size()) return;
    std::unique_ptr<std::vector<StateGoal*>>& entry = tables.classTable[static_cast<std::size_t>(classIndex)];
    if (entry == nullptr) return;
    const std::int64_t started = profile_ns();
    bool complete = true;
    for (StateGoal* g : *entry) {
        check_one(*g);
        if (g->solved == 0) complete = false;
    }
    // A class whose goals are all solved is not checked again.
    if (complete) entry.reset();
    goal_checking_ns += profile_ns() - started;
}

void CheckGoalOfValue(std::int32_t v) {
    // The table's size is tested as well as highest_number, because that number outlives a release
    // while the table is then empty.
    if (v < 0 || v > highest_number || static_cast<std::size_t>(v) >= tables.numberTable.size()) return;
    StateGoal* g = tables.numberTable[static_cast<std::size_t>(v)];
    if (g == nullptr) return;
    const std::int64_t started = profile_ns();
    // Takes the same steps as check_one but leaves the goal in its slot. A later store of v
    // therefore finds it again; without multicoverage the solved flag then prevents another
    // evaluation.
    if (sarnol_options.multiCoverage != 0 && CheckGoal(*g)) hit(g);
    if (g->solved == 0 && CheckGoal(*g)) {
        g->solved = 1;
        if (sarnol_options.multiCoverage == 0) hit(g);
        I::solvedGoals.Add(g->text);
        --tables.openGoals;
    }
    goal_checking_ns += profile_ns() - started;
}

void RecordGoalHits(std::int32_t state) {
    std::sort(tables.hitLines.begin(), tables.hitLines.end());
    for (std::int32_t line : tables.hitLines) {
        tables.goals[static_cast<std::size_t>(line)]->reachedStates.push_back(state);
        // Relaxed order is enough: the increment itself is atomic, and the counter is not used to
        // publish other data to the reading thread.
        hit_counter.fetch_add(1, std::memory_order_relaxed);
        tables.coveringStates.insert(state);
        tables.inHitSet[static_cast<std::size_t>(line)] = 0;
    }
    tables.hitLines.clear();
}

const std::set<std::int32_t>& CoveringStates() { return tables.coveringStates; }
void CoveringStatesClear() { tables.coveringStates.clear(); }

void goal_checks_set_multicoverage(bool on) { sarnol_options.multiCoverage = on ? 1 : 0; }
void goal_checks_set_fast_goal_check(std::int32_t value) { sarnol_options.fastGoalCheck = value; }
void goal_checks_set_heuristic_text(std::string text) { heuristic_text = std::move(text); }
const StateGoal* goal_checks_heuristic_goal() { return tables.heuristicGoal; }
std::int32_t goal_hit_counter() { return hit_counter.load(std::memory_order_relaxed); }
void goal_hit_counter_reset() { hit_counter.store(0, std::memory_order_relaxed); }
std::int64_t goal_checking_ns_total() { return goal_checking_ns; }
std::int32_t open_goal_count() { return tables.openGoals; }
const std::vector<StateGoal*>& prepared_goals() { return tables.goals; }

const StateGoal* goal_of_text(const std::string& text) {
    const auto it = tables.goalTexts.find(text);
    return it != tables.goalTexts.end() ? it->second : nullptr;
}

const std::map<std::string, StateGoal*>& goal_table() { return tables.goalTexts; }

bool member_marked(std::int32_t classIndex, std::int32_t member) {
    return tables.memberMarker.Test(classIndex, member) != 0;
}

// The sign is tested before the cast, which would turn a negative address into a large index.
// Addresses outside the table count as unmarked.
bool static_marked(std::int32_t address) {
    return address >= 0 && static_cast<std::size_t>(address) < tables.staticMarker.size() &&
           tables.staticMarker[static_cast<std::size_t>(address)] != 0;
}

std::int32_t highest_goal_number() { return highest_number; }

// The hooks read the tables when they are called, not when they are installed, so one installation
// serves all later preparations.
void install_goal_checks() {
    store_goal_checks.classTableExists = [] { return tables.classTableExists; };
    store_goal_checks.classHasGoals = [](std::int32_t c) {
        return c >= 0 && static_cast<std::size_t>(c) < tables.classTable.size() &&
               tables.classTable[static_cast<std::size_t>(c)] != nullptr;
    };
    store_goal_checks.memberMarked = &member_marked;
    store_goal_checks.staticMarked = &static_marked;
    store_goal_checks.staticHasGoals = [](std::int32_t a) { return tables.staticGoals.count(a) != 0; };
    store_goal_checks.checkGoalsAt = &CheckGoalsAt;
    store_goal_checks.checkAllGoals = &CheckAllGoals;
    store_goal_checks.checkGoalOfValue = &CheckGoalOfValue;
    store_goal_hooks.hitsPending = [] { return !tables.hitLines.empty(); };
    store_goal_hooks.recordHits = &RecordGoalHits;
    store_goal_hooks.clearHits = [] {
        // Discards pending hits without recording them: neither the counter nor any goal's
        // reachedStates changes. The flags are cleared first because hitLines is what tells which
        // ones are set.
        for (std::int32_t line : tables.hitLines) tables.inHitSet[static_cast<std::size_t>(line)] = 0;
        tables.hitLines.clear();
    };
    store_goal_hooks.heuristicOn = [] { return tables.heuristicGoal != nullptr; };
    goal_table_hooks.prepare = &PrepareGoalTables;
    goal_table_hooks.release = &ReleaseGoalTables;
}
