// A stand-in for Probatron's library with the requirement-coverage functions the facade binds by
// name. Built twice: complete, and without the reset (PROBATRON_STUB_WITHOUT_RESET).
#include <string>

namespace {
std::string g_calls;
bool g_initialized = true;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool VNPAPI_IsVNPInitialized() { return g_initialized; }

__attribute__((visibility("default"))) bool VNPAPI_InitRequirementCoverageComputation(
    std::string& guid) {
    g_calls += "init " + guid + ";";
    return !guid.empty();
}

__attribute__((visibility("default"))) bool VNPAPI_InitRequirementCoverageSummaryComputation(
    std::string& guid) {
    g_calls += "initSummary " + guid + ";";
    return !guid.empty();
}

__attribute__((visibility("default"))) bool VNPAPI_StartRequirementCoverageSummaryComputation(
    std::string& guid) {
    g_calls += "startSummary " + guid + ";";
    return !guid.empty();
}

#ifndef PROBATRON_STUB_WITHOUT_RESET
__attribute__((visibility("default"))) bool VNPAPI_ResetRequirementCoverageComputation() {
    g_calls += "reset;";
    return true;
}
#endif

// For tests: the calls so far, and the answer of the initialisation query.
__attribute__((visibility("default"))) const char* ProbatronStub_Calls() { return g_calls.c_str(); }
__attribute__((visibility("default"))) void ProbatronStub_SetInitialized(bool initialized) {
    g_initialized = initialized;
}
}
