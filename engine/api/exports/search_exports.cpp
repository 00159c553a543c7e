// The exports polled by the driver's timer.
#include "search_exports.h"

#include <algorithm>
#include <limits>

#include "goal_checks.h"
#include "linsolve.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "sarnol_options.h"
#include "store_ops.h"

namespace {
// Lets the driver's timer watch and stop a search that runs on another thread. Getters load
// counters and requests set flags, without waiting for the search. Wide counts pass through
// clamp_to_int32, which limits only the upper end: 3000000000 becomes 2147483647.
std::int32_t clamp_to_int32(std::int64_t v) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

std::int32_t getNumSolvedTestGoals() { return goal_hit_counter(); }

std::int32_t getNumTestGoals() { return sarnol_run_state.testGoalCount.load(std::memory_order_relaxed); }

std::int32_t getMaxReachedSearchDepth() { return sarnol_run_state.maxReachedDepth.load(std::memory_order_relaxed); }

std::int32_t getNumReachedMicroStates() {
    return clamp_to_int32(OOVMInterpreter::microSteps.load(std::memory_order_relaxed));
}

// Both counts are widened before the addition, so 1500000000 plus 1500000000 is capped instead of
// overflowing.
std::int32_t getNumReachedStates() {
    return clamp_to_int32(std::int64_t{StoreOps::NumNewStates()} +
                          std::int64_t{StoreOps::NumDuplicateStates()});
}

std::int32_t get_lininsolver() { return linsolve_lininsolver_get(); }

std::int32_t get_linnumalarmcalled() { return linsolve_numalarmcalled_get(); }

// Only leaves a request and returns at once; the search may still be running, and getSearchEnded
// tells when it is over.
std::int32_t stopTestGeneration() {
    sarnol_run_state.stopFlag.store(1, std::memory_order_relaxed);
    return 1;
}

std::int32_t set_linterminate() { return linsolve_terminate_set(); }

std::int32_t writeGoalsResultFile() {
    write_solved_goals();
    return 1;
}
