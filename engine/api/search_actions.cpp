// The preparation and search exports (not wired yet: each returns 0).
#include "action_exports.h"

std::int32_t prepareTestGeneration() { return 0; }
std::int32_t prepareSpecificTestGeneration(const char*) { return 0; }
std::int32_t startTestGeneration() { return 0; }
std::int32_t startSpecificTestGeneration() { return 0; }
std::int32_t startSpecificBFSTestGeneration(const char*) { return 0; }
std::int32_t generateStateGoalsAfterPrepareTestGeneration() { return 1; }
