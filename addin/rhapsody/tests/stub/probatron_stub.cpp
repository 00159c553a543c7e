// A stand-in for Probatron's library with the requirement-coverage functions the facade binds by
// name. Built twice: complete, and without the reset (PROBATRON_STUB_WITHOUT_RESET).
#include <stdexcept>
#include <string>

namespace {
std::string g_calls;
bool g_initialized = true;
int g_resetsBeforeThrowing = -1;  // negative: never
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
    if (g_resetsBeforeThrowing >= 0 && g_resetsBeforeThrowing-- == 0) {
        g_resetsBeforeThrowing = 0;
        throw std::runtime_error("reset refused");
    }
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
// For tests: after that many more resets, each reset raises an exception, as a faulty product
// library might (negative: never).
__attribute__((visibility("default"))) void ProbatronStub_SetResetThrowsAfter(int resets) {
    g_resetsBeforeThrowing = resets;
}
}

#ifdef PROBATRON_STUB_WITH_TEST_CONTEXTS
// The test contexts: a test model of this library's own copy, built with the test-model builder,
// whose test context lies at the path asked for ("P::Ctx": package P, context Ctx) and whose
// project's active configuration carries the GUID the test gave. The caller frees the model.
#include "VNPADT.h"
#include "VNPTestModelBuilder.h"

namespace {
std::string g_configurationGuid;
bool g_withConfiguration = true;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) VNPADT::VNPTestContext* VNPAPI_GetVNPTestContextByPathname(
    const char* path) {
    g_calls += std::string("context ") + path + ";";
    const std::string text = path;
    const std::size_t cut = text.rfind("::");
    if (cut == std::string::npos) return nullptr;
    VNPADT::testing::TestModelBuilder builder;
    VNPADT::VNPRhapPackage* package = builder.addPackage(builder.project(), text.substr(0, cut));
    VNPADT::VNPTestContext* context = builder.addTestContext(package, text.substr(cut + 2));
    if (g_withConfiguration) {
        VNPADT::VNPRhapComponent* component = VNPADT::CreateVNPRhapComponent(package);
        VNPADT::VNPRhapConfiguration* configuration = VNPADT::CreateVNPRhapConfiguration(component);
        configuration->setGUID(g_configurationGuid);
        builder.project()->setItsActiveConfiguration(configuration);
    }
    builder.take();
    return context;
}

__attribute__((visibility("default"))) void ProbatronStub_SetConfiguration(const char* guid,
                                                                          bool present) {
    g_configurationGuid = guid;
    g_withConfiguration = present;
}
}
#endif
