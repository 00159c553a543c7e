// The environment exports (not wired yet: each returns 0).
#include "action_exports.h"

std::int32_t generateEnv() { return 0; }
std::int32_t generateMacroEnv() { return 0; }
std::int32_t generatePrefixTraceEnv() { return 0; }
std::int32_t generatePrefixTracesEnv() { return 0; }
std::int32_t generateTraceEnv() { return 0; }
