// The trace exports (not wired yet: each returns 0).
#include "action_exports.h"

std::int32_t createTraces() { return 0; }
std::int32_t minimizeTraces() { return 0; }
