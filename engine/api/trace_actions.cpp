// The trace exports.
#include "action_exports.h"
#include "trace_minimisation.h"

// Creating traces does nothing and gives 0; minimising runs and gives 1.
std::int32_t createTraces() { return 0; }

std::int32_t minimizeTraces() {
    minimize_traces();
    return 1;
}
