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

// Records its five texts as "start A / B / C / D / E;".
__attribute__((visibility("default"))) bool VNPAPI_StartRequirementCoverageComputation(
    std::string& configuration, std::string& covered, std::string& element, std::string& same,
    std::string& label) {
    g_calls += "start " + configuration + " / " + covered + " / " + element + " / " + same +
               " / " + label + ";";
    return true;
}

// For tests: the calls so far, and the answer of the initialisation query.
__attribute__((visibility("default"))) const char* ProbatronStub_Calls() { return g_calls.c_str(); }
__attribute__((visibility("default"))) void ProbatronStub_SetInitialized(bool initialized) {
    g_initialized = initialized;
}
}
