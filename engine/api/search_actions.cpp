// The preparation and search exports.
#include "action_exports.h"

#include "search_dispatch.h"
#include "test_preparation.h"

std::int32_t prepareTestGeneration() { return prepare_test_generation(); }
// The single-goal preparation runs the environment drivers; it is wired with them.
std::int32_t prepareSpecificTestGeneration(const char*) { return 0; }
std::int32_t startTestGeneration() { return start_test_generation(); }
std::int32_t startSpecificTestGeneration() { return start_specific_test_generation(); }
std::int32_t startSpecificBFSTestGeneration(const char* goal) { return start_specific_bfs_test_generation(goal); }
std::int32_t generateStateGoalsAfterPrepareTestGeneration() { return 1; }
