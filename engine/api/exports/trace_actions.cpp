// The trace exports.
#include "action_exports.h"
#include "instrumentation_run.h"
#include "trace_minimisation.h"

// Returns 1 in every case; no outcome of the run is passed on.
std::int32_t createTraces() {
    run_instrumentation();
    return 1;
}

std::int32_t minimizeTraces() {
    minimize_traces();
    return 1;
}
