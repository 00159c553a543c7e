// The exports of the state store's and the goal checks' switches and counters.
#include "search_exports.h"

#include <algorithm>
#include <limits>

#include "goal_checks.h"
#include "machine_state.h"

// Any number is stored: the store treats every number outside 0..3 as "nodups",
// so an unknown mode stores every state rather than merging any.
std::int32_t setCheckPCondType(std::int32_t mode) {
    OOVMInterpreter::duplicateCheckMode = mode;
    return 1;
}

std::int32_t setDumpErrors() {
    OOVMInterpreter::dumpErrors = 1;
    return 1;
}

std::int32_t setMultiCoverage() {
    goal_checks_set_multicoverage(true);
    return 1;
}

std::int32_t setFastGoalCheck(std::int32_t value) {
    goal_checks_set_fast_goal_check(value);
    return 1;
}

std::int32_t getNumReachedStates() {
    const std::int64_t sum =
        std::int64_t{OOVMInterpreter::NumNewStates()} + std::int64_t{OOVMInterpreter::NumDuplicateStates()};
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t getNumSolvedTestGoals() { return goal_hit_counter(); }
