// The test-execution product's library as the add-in binds it: the VNPAPI_ functions, answered
// from the modelling tool's model that the tool hands over with ProbatronStandIn_Attach.
//
// Test hooks: a recorder of every call and its arguments, the initialisation switch, the test
// configuration's GUID, and canned answers per function. Built twice: complete, and without the
// requirement-coverage reset, the port relay operations and the code-annotation queries
// (PROBATRON_WITHOUT_SOME_EXPORTS), for the callers' missing-export cases.
#include "probatron_model.h"

#include <map>
#include <set>
#include <mutex>
#include <stdexcept>
#include <string>

#define PROBATRON_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::recursive_mutex g_mutex;
IRPApplication* g_application = nullptr;
std::string g_calls;
bool g_initialized = true;
bool g_configurationSet = false;  // false: the tool's active configuration
std::string g_configurationGuid;
bool g_withConfiguration = true;
int g_resetsBeforeThrowing = -1;  // negative: never
// Canned answers: function name (without "VNPAPI_") -> 0 (false or null) or 1 (true).
std::map<std::string, int> g_canned;

void Record(const std::string& text) { g_calls += text + ";"; }

// The canned answer of the function, or -1.
int Canned(const char* function) {
    auto found = g_canned.find(function);
    return found != g_canned.end() ? found->second : -1;
}

// The host element of the test case: under the class of its test context (made, with its
// package, when the host lacks it), matched by the test case's GUID or else by its name.
RPModelElementPtr HostTestCase(VNPADT::VNPTestCase* testCase, bool create) {
    if (g_application == nullptr || testCase == nullptr)
        return nullptr;
    std::shared_ptr<IRPProject> project;
    if (RPFailed(g_application->activeProject(&project)) || !project)
        return nullptr;
    RPModelElementPtr found;
    if (!testCase->getGUID().empty() &&
        RPSucceeded(project->findElementByGUID(testCase->getGUID(), &found)) && found)
        return found;
    auto* context = dynamic_cast<VNPADT::VNPTestContext*>(testCase->getOwner());
    if (context == nullptr)
        return nullptr;
    VNPADT::VNPRhapPackage* package = context->getOwningVNPRhapPackage();
    const std::string packageName = package != nullptr ? package->getName() : std::string();
    // The class of the test context: by its qualified name, else by its package's and its name.
    const std::string classPath = !context->getQualifiedRhapsodyName().empty()
                                      ? context->getQualifiedRhapsodyName()
                                      : packageName + "::" + context->getName();
    RPModelElementPtr hostClass;
    project->findElementByFullName(classPath, "Class", &hostClass);
    if (hostClass && probatron::HostPath(hostClass) != classPath)
        hostClass.reset();
    if (!hostClass) {
        if (!create)
            return nullptr;
        RPModelElementPtr hostPackage;
        project->findElementByFullName(packageName, "Package", &hostPackage);
        if (!hostPackage) {
            std::shared_ptr<IRPPackage> made;
            if (RPFailed(project->addNestedPackage(packageName, &made)) || !made)
                return nullptr;
            hostPackage = RPQuery<IRPModelElement>(made);
        }
        if (RPFailed(hostPackage->addNewAggr("Class", context->getName(), &hostClass)) || !hostClass)
            return nullptr;
        hostClass->addStereotype("TestContext", "Class", nullptr);
    }
    RPModelElementPtr hostCase;
    hostClass->findNestedElement(testCase->getName(), "Operation", &hostCase);
    if (!hostCase && create) {
        if (RPFailed(hostClass->addNewAggr("Operation", testCase->getName(), &hostCase)) || !hostCase)
            return nullptr;
        hostCase->addStereotype("TestCase", "Operation", nullptr);
    }
    return hostCase;
}

// Writes the test case's description into its host element and hands the host's GUID back.
bool WriteHostTestCase(VNPADT::VNPTestCase* testCase) {
    RPModelElementPtr element = HostTestCase(testCase, true);
    if (!element)
        return false;
    element->setDescription(testCase->getDescription());
    testCase->setGUID(probatron::HostGuid(element));
    return true;
}

}  // namespace

// ---- The tool's side ------------------------------------------------------------------------------

// The tool hands over its application object (null detaches). Not owned.
PROBATRON_EXPORT void ProbatronStandIn_Attach(IRPApplication* application) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_application = application;
}

// ---- Test hooks -----------------------------------------------------------------------------------

// The calls so far, each "name arguments;".
PROBATRON_EXPORT const char* ProbatronStandIn_Calls() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return g_calls.c_str();
}

PROBATRON_EXPORT void ProbatronStandIn_SetInitialized(bool initialized) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_initialized = initialized;
}

// The GUID of the test configuration of the test contexts handed out, in place of the tool's
// active configuration's; present false: they have none.
PROBATRON_EXPORT void ProbatronStandIn_SetConfiguration(const char* guid, bool present) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_configurationSet = true;
    g_configurationGuid = guid != nullptr ? guid : "";
    g_withConfiguration = present;
}

// The answer of a function from now on: 0 false or null, 1 true, -1 computed again.
PROBATRON_EXPORT void ProbatronStandIn_SetResult(const char* function, int answer) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    if (answer < 0)
        g_canned.erase(function);
    else
        g_canned[function] = answer;
}

// After that many more resets, each reset raises an exception, as a faulty product library might
// (negative: never).
PROBATRON_EXPORT void ProbatronStandIn_SetResetThrowsAfter(int resets) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_resetsBeforeThrowing = resets;
}

// Forgets the calls and the canned answers, and restores the switches.
PROBATRON_EXPORT void ProbatronStandIn_Reset() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    g_calls.clear();
    g_canned.clear();
    g_resetsBeforeThrowing = -1;
    g_initialized = true;
    g_configurationSet = false;
    g_configurationGuid.clear();
    g_withConfiguration = true;
}

// ---- The product's functions ----------------------------------------------------------------------

PROBATRON_EXPORT bool VNPAPI_IsVNPInitialized() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    return g_initialized;
}

PROBATRON_EXPORT bool VNPAPI_InitRequirementCoverageComputation(std::string& guid) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("init " + guid);
    return !guid.empty();
}

PROBATRON_EXPORT bool VNPAPI_InitRequirementCoverageSummaryComputation(std::string& guid) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("initSummary " + guid);
    return !guid.empty();
}

PROBATRON_EXPORT bool VNPAPI_StartRequirementCoverageSummaryComputation(std::string& guid) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("startSummary " + guid);
    return !guid.empty();
}

#ifndef PROBATRON_WITHOUT_SOME_EXPORTS
PROBATRON_EXPORT bool VNPAPI_ResetRequirementCoverageComputation() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("reset");
    if (g_resetsBeforeThrowing >= 0 && g_resetsBeforeThrowing-- == 0) {
        g_resetsBeforeThrowing = 0;
        throw std::runtime_error("reset refused");
    }
    return true;
}
#endif

// Records its five texts as "start A / B / C / D / E;".
PROBATRON_EXPORT bool VNPAPI_StartRequirementCoverageComputation(std::string& configuration,
                                                                 std::string& covered,
                                                                 std::string& element,
                                                                 std::string& same,
                                                                 std::string& label) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("start " + configuration + " / " + covered + " / " + element + " / " + same + " / " +
           label);
    return true;
}

PROBATRON_EXPORT VNPADT::VNPTestContext* VNPAPI_GetVNPTestContextByPathname(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    const std::string text = path != nullptr ? path : "";
    Record("context " + text);
    if (Canned("GetVNPTestContextByPathname") == 0)
        return nullptr;
    return probatron::ReadTestContext(g_application, text, g_configurationSet,
                                      g_configurationGuid, g_withConfiguration);
}

#ifndef PROBATRON_WITHOUT_SOME_EXPORTS
PROBATRON_EXPORT bool VNPAPI_GenPortRelayOps(VNPADT::VNPTestContext* context) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("genPortRelayOps " + (context != nullptr ? context->getQualifiedRhapsodyName() : "(null)"));
    const int canned = Canned("GenPortRelayOps");
    return canned >= 0 ? canned == 1 : context != nullptr;
}
#endif

// Sets the tag "isPopulated" of the package's test-context classes to "false"; true when the
// package exists.
PROBATRON_EXPORT bool VNPAPI_CleanTestPackage(char* packagePath, bool flag) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    const std::string path = packagePath != nullptr ? packagePath : "";
    Record("clean " + path + (flag ? " true" : " false"));
    const int canned = Canned("CleanTestPackage");
    if (canned >= 0)
        return canned == 1;
    std::shared_ptr<IRPProject> project;
    if (g_application == nullptr || RPFailed(g_application->activeProject(&project)) || !project)
        return false;
    RPModelElementPtr package;
    if (RPFailed(project->findElementByFullName(path, "Package", &package)) || !package ||
        probatron::HostPath(package) != path)
        return false;
    RPCollectionPtr nested;
    if (RPSucceeded(package->getNestedElementsRecursive(&nested)) && nested) {
        int count = 0;
        nested->getCount(&count);
        for (int i = 1; i <= count; ++i) {
            RPUnknownPtr item;
            nested->getItem(i, &item);
            auto element = RPQuery<IRPModelElement>(item);
            if (!element || !probatron::HasNewTerm(element, "TestContext"))
                continue;
            std::shared_ptr<IRPTag> tag;
            if (RPSucceeded(element->getTag("isPopulated", &tag)) && tag)
                element->setTagValue(tag, "false", nullptr);
        }
    }
    return true;
}

PROBATRON_EXPORT VNPADT::VNPRhapProject* VNPAPI_GetActiveVNPRhapProjectWithoutDescendents() {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("activeProject");
    if (Canned("GetActiveVNPRhapProjectWithoutDescendents") == 0)
        return nullptr;
    return probatron::ReadProject(g_application);
}

PROBATRON_EXPORT bool VNPAPI_GetNameExists(VNPADT::VNPRhapProject* project, const char* name) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    const std::string text = name != nullptr ? name : "";
    Record("nameExists " + text);
    const int canned = Canned("GetNameExists");
    if (canned >= 0)
        return canned == 1;
    std::shared_ptr<IRPProject> host;
    if (project == nullptr || g_application == nullptr ||
        RPFailed(g_application->activeProject(&host)) || !host)
        return false;
    RPModelElementPtr element;
    return RPSucceeded(host->findElementByFullName(text, "", &element)) && element;
}

PROBATRON_EXPORT VNPADT::VNPTestPackage* VNPAPI_GetVNPTestPackageByPathname(const char* path) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    const std::string text = path != nullptr ? path : "";
    Record("testPackage " + text);
    if (Canned("GetVNPTestPackageByPathname") == 0)
        return nullptr;
    return probatron::ReadTestPackage(g_application, text);
}

PROBATRON_EXPORT void VNPAPI_WriteTestCase(VNPADT::VNPTestCase* testCase) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("writeTestCase " + (testCase != nullptr ? testCase->getName() : "(null)"));
    WriteHostTestCase(testCase);
}

PROBATRON_EXPORT void VNPAPI_VNPTestCaseSet_WriteDescription(VNPADT::VNPTestCase* testCase) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("writeDescription " + (testCase != nullptr ? testCase->getName() : "(null)"));
    WriteHostTestCase(testCase);
}

// A test case for the sequence diagram in the test context, both named by their paths: written
// into the host under the test-context class and returned in a new model (the caller frees it);
// null when the host lacks either.
PROBATRON_EXPORT VNPADT::VNPRhapModelElement* VNPAPI_CreateTestCase_forSD(std::string diagram,
                                                                         std::string context,
                                                                         bool first, bool second) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("createTestCase " + diagram + " / " + context + (first ? " true" : " false") +
           (second ? " true" : " false"));
    if (Canned("CreateTestCase_forSD") == 0 || g_application == nullptr)
        return nullptr;
    std::shared_ptr<IRPProject> project;
    if (RPFailed(g_application->activeProject(&project)) || !project)
        return nullptr;
    RPModelElementPtr hostDiagram;
    project->findElementByFullName(diagram, "SequenceDiagram", &hostDiagram);
    if (!hostDiagram || probatron::HostPath(hostDiagram) != diagram)
        return nullptr;
    VNPADT::VNPTestContext* made = probatron::ReadTestContext(g_application, context, true, "", false);
    if (made == nullptr)
        return nullptr;
    VNPADT::VNPTestCase* testCase = VNPADT::CreateVNPTestCase(made);
    const std::string name = probatron::HostName(hostDiagram);
    testCase->setName("tc_" + name);
    testCase->setDescription("Plays the sequence diagram " + diagram);
    WriteHostTestCase(testCase);
    return testCase;
}

// ---- Code annotation of charts ---------------------------------------------------------------------

#ifndef PROBATRON_WITHOUT_SOME_EXPORTS
namespace {

// The chart element of that GUID when it is a transition or a connector; null otherwise.
RPModelElementPtr AnnotatableElement(const std::string& guid) {
    if (g_application == nullptr)
        return nullptr;
    std::shared_ptr<IRPProject> project;
    RPModelElementPtr element;
    if (RPFailed(g_application->activeProject(&project)) || !project ||
        RPFailed(project->findElementByGUID(guid, &element)) || !element)
        return nullptr;
    if (!RPQuery<IRPTransition>(element) && !RPQuery<IRPConnector>(element))
        return nullptr;
    return element;
}

std::string TagText(const RPModelElementPtr& element, const char* name) {
    std::shared_ptr<IRPTag> tag;
    if (RPFailed(element->getTag(name, &tag)) || !tag)
        return {};
    return probatron::HostText([&](std::string* v) { return tag->getValue(v); });
}

}  // namespace

// Every transition and connector the tool's model knows is annotated with a marker of its own;
// the element's tag "ProbatronAnnotation" says otherwise: "none" (not annotated) or "shared"
// (annotated, without a marker of its own).
PROBATRON_EXPORT bool VNPAPI_IsCodeAnnotatedStatechartElement(std::string guid, bool* ownMarker) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("IsCodeAnnotatedStatechartElement " + guid);
    if (int canned = Canned("IsCodeAnnotatedStatechartElement"); canned >= 0)
        return canned == 1;
    RPModelElementPtr element = AnnotatableElement(guid);
    if (!element)
        return false;
    const std::string annotation = TagText(element, "ProbatronAnnotation");
    if (annotation == "none")
        return false;
    if (ownMarker != nullptr)
        *ownMarker = annotation != "shared";
    return true;
}

// The GUIDs of the element's tag "ProbatronCodeDependents", separated by ","; none by default.
PROBATRON_EXPORT void VNPAPI_GetCodeDependentElements(std::string guid,
                                                      std::set<std::string>*& set) {
    std::lock_guard<std::recursive_mutex> lock(g_mutex);
    Record("GetCodeDependentElements " + guid);
    RPModelElementPtr element = AnnotatableElement(guid);
    if (!element || set == nullptr)
        return;
    std::string rest = TagText(element, "ProbatronCodeDependents");
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        std::string item = rest.substr(0, comma);
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        const std::size_t first = item.find_first_not_of(" \t");
        if (first == std::string::npos)
            continue;
        set->insert(item.substr(first, item.find_last_not_of(" \t") - first + 1));
    }
}
#endif
