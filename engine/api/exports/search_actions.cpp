// The preparation and search exports.
#include "action_exports.h"

#include "env_drivers.h"
#include "search_dispatch.h"
#include "specific_preparation.h"
#include "test_preparation.h"

// Passes the preparation and search exports on to the functions that do the work, turning bool
// answers into 1 or 0 for C callers. The four count getters read the same totals record, which is
// filled when a search ends, so they describe the last finished search and not a running one.
std::int32_t prepareTestGeneration() { return prepare_test_generation(); }
std::int32_t prepareSpecificTestGeneration(const char* goal) { return prepare_specific_test_generation(goal); }
std::int32_t startTestGeneration() { return start_test_generation(); }
std::int32_t getSearchEnded() { return search_has_ended() ? 1 : 0; }
std::int32_t getSearchCutReason() { return search_cut_reason(); }
std::int32_t setSearchStopReason(std::int32_t reason) { return search_give_stop_reason(reason) ? 1 : 0; }
std::int32_t getNumStoredStates() { return last_search_totals().storedStates; }
std::int32_t getNumTransitions() { return last_search_totals().transitions; }
std::int32_t getNumSearchGoals() { return last_search_totals().goals; }
// The kind is used directly as an array index, so both bounds must be tested first; a kind equal
// to kSearchErrorKinds already yields 0.
std::int32_t getNumErrorGoals(std::int32_t kind) {
    return kind >= 0 && kind < kSearchErrorKinds ? last_search_totals().errors[kind] : 0;
}
std::int32_t startSpecificTestGeneration() { return start_specific_test_generation(); }
std::int32_t startSpecificBFSTestGeneration(const char* goal) { return start_specific_bfs_test_generation(goal); }
std::int32_t generateStateGoalsAfterPrepareTestGeneration() {
    generate_state_goals();
    return 1;
}
