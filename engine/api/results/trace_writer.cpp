// The trace writer: concrete values for the symbolic inputs of the current run, then its trace file.
#include "observe_ops.h"
#include "trace_writer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "handler_hooks.h"
#include "linsolve.h"
#include "listlib.h"
#include "machine_state.h"
#include "profile_clock.h"
#include "smi_expr.h"
#include "symlib.h"
#include "trace_steps.h"

TraceDumpTimers trace_dump_timers;

namespace {

using I = OOVMInterpreter;

// A solution: (variable name, value text) per equation, and whether its left side is a variable.
struct Assignment {
    std::string name;
    std::string value;
    bool variable = false;
};
using Solution = std::vector<Assignment>;

// Solved conjunctions by their text, for the life of the process.
std::unordered_map<std::string, Solution>& solution_cache() {
    static std::unordered_map<std::string, Solution> cache;
    return cache;
}

TraceSolveCounts counts;

const char* name_of(const SmiExpr* e) {
    const char* n = e != nullptr ? smi_expr_name_get_NC(e) : nullptr;
    return n != nullptr ? n : "";
}

std::string text_of(const SmiExpr* e) {
    char* t = smi_expr_to_string(e);
    std::string out = t != nullptr ? t : "";
    std::free(t);
    return out;
}

// The cluster of a variable: every constraint of the path condition connected to it through
// shared variables, found through the name index round by round. A round's constraints are
// filed in path order (positive ones first), so the conjunction is the one that the interpreter's
// dependency walk gives, at the cost of the cluster alone rather than of the whole path.
class ClusterFinder {
public:
    // Numbers the conditions of the sets in path order (after the sets were rebuilt).
    void Number() {
        position_.clear();
        const std::int32_t p = I::positiveConditions.Count();
        for (std::int32_t i = 0; i < I::negativeConditions.Count(); ++i) position_[I::negativeConditions.ExprAt(i)] = p + i;
        for (std::int32_t i = 0; i < p; ++i) position_[I::positiveConditions.ExprAt(i)] = i;
    }

    // Files the cluster of the variable named name into the two sets (empty on entry).
    void Find(const std::string& name, IntHashSet& positive, IntHashSet& negative) {
        names_.clear();
        inCluster_.clear();
        frontier_.assign(1, name);
        names_.insert(name);
        while (!frontier_.empty()) {
            round_.clear();
            for (const std::string& n : frontier_) {
                const auto it = I::conditionsByName.find(n);
                if (it == I::conditionsByName.end()) continue;
                for (SmiExpr* c : it->second) {
                    if (inCluster_.insert(c).second) round_.push_back(c);
                }
            }
            std::sort(round_.begin(), round_.end(),
                      [this](const SmiExpr* a, const SmiExpr* b) { return position_[a] < position_[b]; });
            frontier_.clear();
            for (SmiExpr* c : round_) {
                if (I::positiveConditions.Contains(c)) positive.Insert(c);
                if (I::negativeConditions.Contains(c)) negative.Insert(c);
                AddNames(c);
            }
        }
    }

private:
    // The names of the constraint's variables not met before go to the next round (first and last
    // children walked, as the index was filed).
    void AddNames(const SmiExpr* c) {
        stack_.assign(1, c);
        while (!stack_.empty()) {
            const SmiExpr* n = stack_.back();
            stack_.pop_back();
            if (n == nullptr) continue;
            if (smi_expr_type_get(n) == SMI_EXPR_IDENTIFIER) {
                std::string name = name_of(n);
                if (names_.insert(name).second) frontier_.push_back(std::move(name));
            }
            stack_.push_back(n->right);
            stack_.push_back(n->left);
        }
    }

    std::unordered_map<const SmiExpr*, std::int32_t> position_;
    std::unordered_set<std::string> names_;
    std::unordered_set<const SmiExpr*> inCluster_;
    std::vector<std::string> frontier_;
    std::vector<SmiExpr*> round_;
    std::vector<const SmiExpr*> stack_;
};

// The solution of the conjunction: from the cache, else from the solver (and then cached when
// there is one). Null when the solver finds none.
const Solution* solve(const SmiExpr* conjunction, const std::string& text) {
    auto& cache = solution_cache();
    if (const auto it = cache.find(text); it != cache.end()) {
        ++counts.cacheHits;
        return &it->second;
    }
    ++counts.solverCalls;
    int code = -1;
    list_t list = linsolve_solve(&code, conjunction, I::symtab);
    if (list == nullptr) return nullptr;
    Solution solution;
    for (list_iterator_t it = list_first(list); it != nullptr; it = it_next_FI(it)) {
        const SmiExpr* equation = static_cast<const SmiExpr*>(it_value_NC(it));
        const SmiExpr* left = smi_expr_left_get(equation);
        Assignment a;
        a.variable = left != nullptr && smi_expr_type_get(left) == SMI_EXPR_IDENTIFIER;
        a.name = text_of(left);
        a.value = text_of(smi_expr_right_get(equation));
        solution.push_back(std::move(a));
    }
    list_free(list);
    return &cache.emplace(text, std::move(solution)).first->second;
}

}  // namespace

KnownValueMap ConcretiseSymbolicInputs() {
    KnownValueMap values;
    const std::int64_t start = profile_ticks();

    // The condition sets, the identifiers and the name index of the path condition.
    I::ResetSymbolicVariables();
    I::CollectSymbolIds(I::pathCondition);
    I::conditionsByName.clear();
    I::conditionNameIndexOn = true;
    I::RebuildConditionSets(I::pathCondition);
    I::conditionNameIndexOn = false;
    static ClusterFinder clusters;
    clusters.Number();
    const std::int64_t filled = profile_ticks();
    trace_dump_timers.fillingPathCondSets += filled - start;

    // One cluster per identifier that has no value yet.
    static IntHashSet positive{256};
    static IntHashSet negative{256};
    std::unordered_set<std::string> assigned;
    // Names whose cluster was tried: another node of the same variable has the same cluster.
    std::unordered_set<std::string> tried;
    std::vector<const SmiExpr*> identifiers;
    for (std::int32_t i = 0; i < I::conditionIdentifiers.Count(); ++i) {
        identifiers.push_back(I::conditionIdentifiers.ExprAt(i));
    }
    for (const SmiExpr* id : identifiers) {
        const std::int64_t iteration = profile_ticks();
        const std::string name = name_of(id);
        if (values.find(name) != values.end() || !tried.insert(name).second) {
            trace_dump_timers.innerVarIteration += profile_ticks() - iteration;
            continue;
        }
        positive.Clear();
        negative.Clear();
        // The whole cluster, also for a variable of exactly two constraints: those two are its
        // cluster only when no other constraint shares a variable with them.
        clusters.Find(name, positive, negative);
        const std::int64_t collected = profile_ticks();
        trace_dump_timers.innerVarIteration1 += collected - iteration;
        SmiExpr* conjunction = I::BuildConjunction(positive, negative);
        trace_dump_timers.innerVarIteration2 += profile_ticks() - collected;
        if (conjunction != nullptr) {
            const std::string text = text_of(conjunction);
            const Solution* solution = solve(conjunction, text);
            if (solution == nullptr) {
                if (run_end_hooks.writeExitFileReason != nullptr) run_end_hooks.writeExitFileReason(text.c_str());
            } else {
                for (const Assignment& a : *solution) {
                    if (a.variable) assigned.insert(a.name);
                    values[a.name] = a.value;
                }
            }
            smi_expr_free(conjunction);
        }
        trace_dump_timers.innerVarIteration += profile_ticks() - iteration;
    }
    const std::int64_t solved = profile_ticks();
    trace_dump_timers.varIteration += solved - filled;
    trace_dump_timers.smiSolving += solved - start;

    // Every input of the run that no solution assigned takes the lower bound of its type.
    for (symlib_object* input : I::symbolicInputs) {
        if (input == nullptr) continue;
        const char* name = symlib_object_name_get_NC(input);
        if (name == nullptr || assigned.count(name) != 0) continue;
        symlib_object* type = symlib_object_type_reference_get(input);
        values[name] = std::to_string(type != nullptr ? symlib_object_integer_lower_bound_get(type) : 0);
    }
    trace_dump_timers.idCheck += profile_ticks() - solved;
    return values;
}

void WriteTrace(std::string fileName) {
    const KnownValueMap values = ConcretiseSymbolicInputs();
    TraceStepTiming timing;
    write_trace_steps(fileName, I::traceSteps, values, ObserveOps::traceTypeInfo != 0, &timing);
    ObserveOps::lineCuttingTicks1 += timing.call_ticks;
    ObserveOps::lineCuttingTicks3 += timing.tail_ticks;
    ObserveOps::lineCuttingCount4 += timing.call_count;
    trace_dump_timers.lineTranslation += timing.line_ticks;
    trace_dump_timers.fileDumping += timing.file_ticks;
}

TraceSolveCounts trace_solve_counts() { return counts; }

void trace_solution_cache_clear() { solution_cache().clear(); }
