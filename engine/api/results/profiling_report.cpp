// The profiling report of a search.
#include "profiling_report.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine_errors.h"
#include "goal_checks.h"
#include "machine_layout.h"
#include "machine_state.h"
#include "random_solve.h"
#include "result_files.h"
#include "sarnol_options.h"
#include "sarnol_values.h"
#include "search_dispatch.h"
#include "search_strategies.h"
#include "state_store.h"
#include "store_ops.h"
#include "win_path.h"

namespace {

using I = OOVMInterpreter;

// A "clock ticks" line and its "time" line, from a total in milliseconds.
void ticks_and_time(std::FILE* f, const char* name, std::int64_t ms) {
    // Both lines come from the same number: 1500 prints as "1500" and as "1.500000".
    std::fprintf(f, "%s clock ticks: %" PRId64 "\n", name, ms);
    std::fprintf(f, "%s time: %f\n", name, static_cast<double>(ms) / 1000.0);
}

const char* error_kind_text(std::int32_t code) {
    const char* text = "";
    if (code == OOVMDEADLOCKERROR) text = "DEADLOCK";
    if (code == OOVMNULLPOINTERERROR) text = "NULL POINTER DEREFERENCE";
    return text;
}

// The reasons of setSearchStopReason in the words of the driver's summary.
const char* stop_reason_text(std::int32_t reason) {
    // Zero means that no stop was requested, and the caller tests for it first. The default text
    // therefore covers only other nonzero reasons.
    switch (reason) {
        case sarnol::kStopFile: return "stop file";
        case sarnol::kStopTimeout: return "time-out";
        case sarnol::kStopLowMemory: return "low memory";
        case sarnol::kStopInterrupt: return "interrupted";
        default: return "stop requested";
    }
}

}  // namespace

double branching_factor(std::int64_t states, std::int32_t depth) {
    // With 1000 states at depth 3 the result is about 10: a tree in which each state has ten
    // successors reaches 1000 states in its third level.
    return std::pow(static_cast<double>(states), 1.0 / static_cast<double>(depth));
}

// The multiplication comes first so that parts of a second survive the integer division. At
// 1000000 ticks a second, 2500000 ticks give 2500 ms; dividing first would give 2000.
std::int64_t ms_of_profile_ticks(std::int64_t ticks) { return ticks * 1000 / CLOCKS_PER_SEC; }
// Anything below a full millisecond is dropped, so 1999999 ns count as 1 ms.
std::int64_t ms_of_ns(std::int64_t ns) { return ns / 1000000; }

void WriteProfilingInfo(std::string fileName) {
    std::FILE* f = std::fopen(fileName.c_str(), "w");
    if (f == nullptr) return;
    // The store totals, the depth and the state counts are read once, before anything is printed.
    // The branching factors and the state counts at the end of the report are thus based on the
    // same numbers.
    const StateStoreTotals store = state_store_totals();
    // Relaxed order is enough because only the number itself is used; no other data is read on the
    // strength of it.
    const std::int32_t depth = sarnol_run_state.maxReachedDepth.load(std::memory_order_relaxed);
    const std::int64_t different = StoreOps::NumNewStates();
    const std::int64_t duplicates = StoreOps::NumDuplicateStates();
    const SymbolicProfile& sym = I::symbolicProfile;

    std::fputs("PROFILING INFO\n--------------\n", f);
    std::fprintf(f, "CLOCK TICKS PER SEC: %d\n", 1000);
    ticks_and_time(f, "Successor state generation", ms_of_profile_ticks(StoreOps::successorGenerationTicks));
    std::fputs("\n", f);
    // These lines always print 0. They are constants that hold the place of the five entries in
    // the report, not measurements.
    for (const char* r : {"R1", "R2", "R3", "R4", "R5"}) ticks_and_time(f, r, 0);
    std::fputs("\n", f);
    std::fprintf(f, "SMICache entries: %d\nSMICache hits: %d\nSMICache miss: %d\n\n", I::SMICache.Entries(),
                 I::SMICache.Hits(), I::SMICache.Misses());
    std::fprintf(f, "SMICache2 hits: %d\nSMICache2 miss: %d\n\n", I::SMICache2.Hits(), I::SMICache2.Misses());
    std::fprintf(f, "Num of linsolve calls in dup check: %d\n", store.dupCheckSolverCalls);
    // The nanoseconds become whole milliseconds before they become seconds, so the figure has
    // three meaningful decimals: 1999999 ns print as 0.001000.
    std::fprintf(f, "Dup check solving time: %f\n\n", static_cast<double>(ms_of_ns(store.dupCheckSolverNs)) / 1000.0);
    std::fprintf(f, "Reached search depth: %d\n", depth);
    // With 900 different states, 100 duplicates and depth 3, this line shows about 10 and the next
    // about 9.65.
    std::fprintf(f, "Average branching factor (with duplicates): %f\n", branching_factor(different + duplicates, depth));
    std::fprintf(f, "Average branching factor (without duplicates): %f\n\n", branching_factor(different, depth));
    ticks_and_time(f, "Run until nondet", ms_of_profile_ticks(I::runToNextChoiceTicks));
    ticks_and_time(f, "Nondet in compare", ms_of_profile_ticks(sym.nondetInCompareTicks));
    // Nothing in this interpreter counts symbolic evaluations of their own.
    std::fprintf(f, "Number of nonlinear constraints: %d\n", 0);
    ticks_and_time(f, "Inner loop", 0);
    std::fprintf(f, "Number of solved constraints: %" PRId64 "\n", sym.solvedConstraints);
    // The solver's counters are atomics that are loaded one by one. The three lines are sure to
    // belong together only when no solver is still adding to them.
    std::fprintf(f, "Number of tries of random solver: %" PRId64 "\n", random_solve_totals.tries.load());
    std::fprintf(f, "Number of successful tries of random solver: %" PRId64 "\n", random_solve_totals.successes.load());
    std::fprintf(f, "Random Solver time: %f\n",
                 static_cast<double>(ms_of_profile_ticks(random_solve_totals.ticks.load())) / 1000.0);
    ticks_and_time(f, "Constraint solving", ms_of_profile_ticks(sym.constraintSolvingTicks));
    ticks_and_time(f, "OOVM execution", 0);
    // The totals from here on mix two units: goal checking and the store count nanoseconds, the
    // others profile ticks. Each total has to go through the converter for its own unit, or its
    // line is wrong by a large factor without any error.
    ticks_and_time(f, "Goal checking", ms_of_ns(goal_checking_ns_total()));
    ticks_and_time(f, "Storing and restoring states", ms_of_ns(store.storingNs));
    ticks_and_time(f, "Pure Storing", ms_of_ns(store.movingNs));
    ticks_and_time(f, "Profile 1", ms_of_profile_ticks(search_profile.total));
    ticks_and_time(f, "Profile 2", ms_of_profile_ticks(search_profile.generation));
    ticks_and_time(f, "Profile 3", ms_of_profile_ticks(search_profile.queueing));
    ticks_and_time(f, "Profile 4", ms_of_profile_ticks(sym.profile4Ticks));
    ticks_and_time(f, "Profile 5", ms_of_profile_ticks(sym.profile5Ticks));
    ticks_and_time(f, "Profile 6", 0);
    std::fprintf(f, "\nMax. number of symbolic BOOLS: %d\n", I::symbolicBoolTable.size);
    std::fprintf(f, "Max. number of symbolic INTS: %d\n", I::symbolicIntTable.size);
    std::fprintf(f, "Max. number of symbolic FLOATS: %d\n\n", I::symbolicRealTable.size);
    std::fprintf(f, "Same PCond for duplicates: %d\nDiff PCond for duplicates: %d\n", 0, 0);
    // The total is the sum of the two counts below it and not a counter of its own, so the three
    // lines always add up.
    std::fprintf(f, "Total number of generated states: %" PRId64 "\n", different + duplicates);
    std::fprintf(f, "Number of different states: %" PRId64 "\n", different);
    std::fprintf(f, "Number of duplicate states: %" PRId64 "\n", duplicates);
    // A search that the engine cut says so: its counts are those of part of the space. The reason
    // is the one fixed when the search ended (the store may have been reset since).
    switch (search_cut_reason()) {
        // The stop values of the store and the depth-limit constant share one integer range. They
        // have to stay distinct, and equal ones would not compile as cases of one switch.
        case static_cast<std::int32_t>(StateStoreStop::Full):
            std::fprintf(f, "Search cut: %s\n", kStateStoreFullMessage);
            break;
        case static_cast<std::int32_t>(StateStoreStop::Memory):
            std::fprintf(f, "Search cut: %s\n", kStateStoreMemoryMessage);
            break;
        case kSearchCutByDepthLimit:
            std::fprintf(f, "Search cut: %s\n", kSearchDepthLimitMessage);
            break;
        default: break;
    }
    // A search that a stop request ended says so, with its caller's reason.
    if (const std::int32_t stop = search_stop_reason(); stop != 0) {
        std::fprintf(f, "Search stopped: %s\n", stop_reason_text(stop));
    }
    // This is independent of the cut and stop lines above, so one report can hold several of them.
    if (!search_error_text().empty()) std::fprintf(f, "Search cut: %s\n", search_error_text().c_str());

    std::fputs("\nFulfilled predicates:\n-----------------------\n", f);
    const std::string path1 = qmxwin::path_join(engine_working_dir(), "path1.txt");
    for (const StateGoal* g : prepared_goals()) {
        // The second condition protects front(), which must not be called on an empty list. A goal
        // marked solved but without a reached state is therefore reported as not solved.
        if (g->solved == 1 && !g->reachedStates.empty()) {
            std::fprintf(f, "PREDICATE: %s   ===> solved in state: %d\n", g->text.c_str(), g->reachedStates.front());
            WriteGoalPath(path1, g->reachedStates.front(), -1);
        } else {
            std::fprintf(f, "PREDICATE: %s   ===> not solved !\n", g->text.c_str());
        }
    }
    std::fputs("\n\nErrors found:\n--------------\n", f);
    for (const auto& [state, code] : StoreOps::errorStates) {
        std::fprintf(f, "STATE %d  ==> %s\n", state, error_kind_text(code));
    }
    std::fputs("\n", f);
    std::fclose(f);
}

void write_rss_file() { WriteProfilingInfo(sarnol_options.ovsFile.str() + ".rss"); }
