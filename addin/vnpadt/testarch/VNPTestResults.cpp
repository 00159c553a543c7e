// The lookups of execution results. A result is attached to the element it was executed for by
// an "ExecutedElement" dependency of the result (see the unit's result attachment), or owned by
// the element itself; a result of a test context or test case is tied to a testing configuration
// by a dependency on that configuration. Stereotypes are tested by their index in the project's
// table: 35 "CoverageResult", 60 "ExecutedElement", 96 "ModelCoverageResult", 109
// "RequirementCoverageResult", 153 "TestConfiguration", 165 "TestResult"; entry 23
// "CodeCoverageResult" of the table makes every hyperlink a code-coverage result.
#include "VNPTestResults.h"

#include "VNPADTException.h"
#include "VNPRhapComment.h"
#include "VNPRhapConfiguration.h"
#include "VNPRhapControlledFile.h"
#include "VNPRhapHyperlink.h"
#include "VNPRhapProject.h"
#include "VNPTestCase.h"
#include "VNPTestContext.h"
#include "VNPTestPackage.h"

#include <cstring>

namespace VNPADT {

namespace {

constexpr const char* kVNPTestResultsFile = "VNPTestResults.cpp";

// These are positions in the project's stereotype table, so they must stay in step with it; a
// shifted entry would make the lookups pick other elements without any error.
constexpr std::int32_t kCoverageResult = 35;
constexpr std::int32_t kExecutedElement = 60;
constexpr std::int32_t kModelCoverageResult = 96;
constexpr std::int32_t kRequirementCoverageResult = 109;
constexpr std::int32_t kTestConfiguration = 153;
constexpr std::int32_t kTestResult = 165;
constexpr std::int32_t kCodeCoverageResultEntry = 23;

// Runs a public lookup: a VNPADTException passes, any other exception is reported and gives null.
template <class T, class Body>
T* lookup(const char* function, Body body) {
    // The body runs inside the try block, so exceptions from the whole search are covered, not
    // just those from its start. A caller cannot tell a reported failure from a search that found
    // nothing, as both give null.
    try {
        return body();
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestResultsFile, __LINE__, function);
        return nullptr;
    }
}

template <class T>
void collectExecuted(const std::list<VNPRhapDependency*>& dependencies, std::int32_t kind, T& result) {
    using Element = std::remove_pointer_t<typename T::value_type>;
    // The dependencies passed in point at the executed element, so the result is found at their
    // dependent end. Matches are appended in list order and the container is not cleared; the
    // order matters because the later searches take the first match.
    for (VNPRhapDependency* dependency : dependencies) {
        VNPRhapModelElement* dependent = dependency->getItsDependentElement();
        if (dependent != nullptr && dependent->isKindOf(kind) && dependency->hasPredefinedStereotype(kExecutedElement))
            if (Element* element = vnp_cast<Element>(dependent))
                result.push_back(element);
    }
}

bool hasName(VNPRhapModelElement* element, std::size_t suffixLength, const char* suffix) {
    const std::string& name = element->getName();
    // Compares the end of the name, with case. For "Result.html" and ".html" the sizes are 11 and
    // 5, so the five characters from offset 6 are compared. The size test must come first, or the
    // start address would lie before the name. A name equal to the suffix matches too.
    return !name.empty() && name.size() >= suffixLength &&
           std::memcmp(name.data() + name.size() - suffixLength, suffix, suffixLength) == 0;
}

bool isOfSelection(VNPRhapControlledFile* file, ResultSelection selection,
                   const std::vector<VNPRhapControlledFile*>& candidates) {
    // A test result that also carries one of the two coverage stereotypes is left to the coverage
    // selection.
    if (selection == rs_testResult)
        return file->hasPredefinedStereotype(kTestResult) && !file->hasPredefinedStereotype(kCoverageResult) &&
               !file->hasPredefinedStereotype(kModelCoverageResult);
    // A file with just the general coverage stereotype is a fallback. If A has "CoverageResult"
    // and B has "ModelCoverageResult", A is refused while B is among the candidates, even if B
    // fails on name or configuration; with A alone, A is accepted.
    return file->hasPredefinedStereotype(kModelCoverageResult) ||
           (file->hasPredefinedStereotype(kCoverageResult) && hasNoModelCoverageResultFile(candidates));
}

// Whether a dependency of the element references the configuration (and, when asked, carries
// "TestConfiguration").
bool isTiedTo(VNPRhapModelElement* element, VNPRhapConfiguration* configuration, bool stereotyped) {
    // Without this test, a dependency that references nothing would compare equal to a null
    // configuration and count as a tie.
    if (configuration == nullptr)
        return false;
    for (VNPRhapDependency* dependency : element->getItsDependentElement_back())
        if (dependency->getItsReferencedElement() == configuration &&
            (!stereotyped || dependency->hasPredefinedStereotype(kTestConfiguration)))
            return true;
    return false;
}

// The stereotype of the dependency is not looked at here, unlike in the stereotyped form of
// isTiedTo. A file with a plain dependency on some configuration is therefore not free for the
// second pass of the file search.
bool isTiedToAnyConfiguration(VNPRhapModelElement* element) {
    for (VNPRhapDependency* dependency : element->getItsDependentElement_back()) {
        VNPRhapModelElement* referenced = dependency->getItsReferencedElement();
        if (referenced != nullptr && referenced->isKindOf(VNPKind::RhapConfiguration))
            return true;
    }
    return false;
}

// A hyperlink counts as a code-coverage result when its project's table holds the entry.
VNPRhapHyperlink* asCodeCoverageResult(VNPRhapDependency* dependency) {
    if (!dependency->isKindOf(VNPKind::RhapHyperlink))
        return nullptr;
    VNPRhapProject* project = dependency->getOwningVNPRhapProject();
    // The entry is looked up in the project and not on the hyperlink, so within one project either
    // all hyperlinks qualify or none do.
    if (project == nullptr || project->getPredefinedStereotype(kCodeCoverageResultEntry) == nullptr)
        return nullptr;
    return vnp_cast<VNPRhapHyperlink>(static_cast<VNPRhapModelElement*>(dependency));
}

std::list<VNPRhapDependency*> executedDependencies(VNPRhapModelElement* element) {
    std::list<VNPRhapDependency*> result;
    // Keeps the attached results that are dependencies themselves, which is how hyperlinks come
    // into the coverage search. The returned list is a new one, but its elements still belong to
    // the model.
    collectExecutedDependencies(element->getItsReferencedElement_back().list(), result);
    return result;
}

VNPRhapControlledFile* contextFile(VNPTestContext* testContext, const char* suffix, ResultSelection selection) {
    if (testContext == nullptr)
        return nullptr;
    return getTestResultFile(testContext->getItsTestConfiguration(), testContext->getItsVNPRhapControlledFile(),
                             testContext->getItsReferencedElement_back().list(), suffix, selection);
}

VNPRhapControlledFile* testCaseFile(VNPTestCase* testCase, const char* suffix, ResultSelection selection) {
    VNPTestContext* testContext = testCase->getItsVNPTestContext();
    // A test case takes the configuration from its context. Without a context it stays null, and
    // getTestResultFile then finds nothing, even if the test case owns matching files.
    VNPRhapConfiguration* configuration = testContext != nullptr ? testContext->getItsTestConfiguration() : nullptr;
    return getTestResultFile(configuration, testCase->getItsVNPRhapControlledFile(),
                             testCase->getItsReferencedElement_back().list(), suffix, selection);
}

// The code-coverage result of the element tied to the configuration: first among those attached
// to it, then among its own dependencies.
VNPRhapHyperlink* coverageResultFor(VNPRhapModelElement* element, VNPRhapConfiguration* configuration) {
    VNPRhapHyperlink* result = nullptr;
    findCoverageResultForConfiguration(executedDependencies(element), configuration, &result);
    // The second search runs only after the first has failed, because each find function sets its
    // output to null on entry and would wipe out an earlier hit.
    if (result == nullptr)
        findCoverageResultForConfiguration(element->getItsDependentElement_back().list(), configuration, &result);
    return result;
}

VNPRhapComment* requirementCoverageResultFor(VNPRhapModelElement* element, VNPRhapConfiguration* configuration) {
    std::vector<VNPRhapComment*> attached;
    collectExecutedComments(element->getItsReferencedElement_back().list(), attached);
    VNPRhapComment* result = nullptr;
    // Comments attached through "ExecutedElement" take precedence over those the element owns, in
    // the same order as for files and hyperlinks.
    findRequirementCoverageResultForConfiguration(configuration, attached, &result);
    if (result == nullptr)
        findRequirementCoverageResultForConfiguration(configuration, element->getItsVNPRhapComment(), &result);
    return result;
}

} // namespace

// ---- Auxiliary operations ----

void collectExecutedControlledFiles(const std::list<VNPRhapDependency*>& dependencies,
                                    std::vector<VNPRhapControlledFile*>& result) {
    // The kind filters the dependents first, and the cast to the element type of the vector then
    // drops those that do not convert.
    collectExecuted(dependencies, 39, result);
}

void collectExecutedComments(const std::list<VNPRhapDependency*>& dependencies, std::vector<VNPRhapComment*>& result) {
    collectExecuted(dependencies, 36, result);
}

void collectExecutedDependencies(const std::list<VNPRhapDependency*>& dependencies,
                                 std::list<VNPRhapDependency*>& result) {
    collectExecuted(dependencies, 40, result);
}

bool hasModelCoverageResultFile(const std::vector<VNPRhapControlledFile*>& elements) {
    for (VNPRhapControlledFile* element : elements)
        if (element->hasPredefinedStereotype(kModelCoverageResult))
            return true;
    return false;
}

bool hasNoModelCoverageResultFile(const std::vector<VNPRhapControlledFile*>& elements) {
    return !hasModelCoverageResultFile(elements);
}

VNPRhapControlledFile* getTestResultFile(VNPRhapConfiguration* configuration,
                                         const std::vector<VNPRhapControlledFile*>& ownFiles,
                                         const std::list<VNPRhapDependency*>& referencedElementBack,
                                         const std::string& suffix, ResultSelection selection) {
    // An empty suffix would match every file that has a name, so it is refused here and not
    // treated as a wildcard.
    if (suffix.empty() || configuration == nullptr)
        return nullptr;
    std::vector<VNPRhapControlledFile*> attached;
    collectExecutedControlledFiles(referencedElementBack, attached);
    VNPRhapControlledFile* result = nullptr;
    // Both passes run over the attached files before the owned ones are looked at. An attached
    // file with no configuration therefore wins over an owned file that is tied to the wanted one.
    // The fallback to "CoverageResult" is also judged for each list separately.
    findResultFileForConfiguration(configuration, attached, selection, suffix.size(), suffix.c_str(), &result);
    if (result == nullptr)
        findResultFileForConfiguration(configuration, ownFiles, selection, suffix.size(), suffix.c_str(), &result);
    return result;
}

void findResultFileForConfiguration(VNPRhapConfiguration* configuration,
                                    const std::vector<VNPRhapControlledFile*>& files, ResultSelection selection,
                                    std::size_t suffixLength, const char* suffix, VNPRhapControlledFile** result) {
    *result = nullptr;
    // The whole list goes along as candidates, since accepting a general coverage file depends on
    // what else is in it.
    auto matches = [&](VNPRhapControlledFile* file) {
        return isOfSelection(file, selection, files) && hasName(file, suffixLength, suffix);
    };
    // A tied file wins regardless of its position: with A free of any configuration and B tied to
    // the wanted one, B is returned even if A comes first. Only when this pass finds nothing may a
    // free file stand in.
    for (VNPRhapControlledFile* file : files)
        if (matches(file) && isTiedTo(file, configuration, true)) {
            *result = file;
            return;
        }
    // A file tied to another configuration is never taken.
    for (VNPRhapControlledFile* file : files)
        if (matches(file) && !isTiedToAnyConfiguration(file)) {
            *result = file;
            return;
        }
}

void findCoverageResultForConfiguration(const std::list<VNPRhapDependency*>& dependencies,
                                        VNPRhapConfiguration* configuration, VNPRhapHyperlink** result) {
    *result = nullptr;
    for (VNPRhapDependency* dependency : dependencies) {
        VNPRhapHyperlink* hyperlink = asCodeCoverageResult(dependency);
        // Any dependency of the hyperlink on the configuration is enough, with or without
        // "TestConfiguration". There is no second pass, so a hyperlink without a tie is not
        // returned, in contrast to files.
        if (hyperlink != nullptr && isTiedTo(hyperlink, configuration, false)) {
            *result = hyperlink;
            return;
        }
    }
}

void findRequirementCoverageResultForConfiguration(VNPRhapConfiguration* configuration,
                                                   const std::vector<VNPRhapComment*>& comments,
                                                   VNPRhapComment** result) {
    *result = nullptr;
    for (VNPRhapComment* comment : comments)
        if (comment->hasPredefinedStereotype(kRequirementCoverageResult) && isTiedTo(comment, configuration, true)) {
            *result = comment;
            return;
        }
}

void findResultFileInList(const std::vector<VNPRhapControlledFile*>& files, std::size_t suffixLength,
                          const char* suffix, VNPRhapControlledFile** result) {
    *result = nullptr;
    // No configuration takes part in this search, so the first test result with the right ending
    // is returned, even if it is tied to one.
    for (VNPRhapControlledFile* file : files)
        if (isOfSelection(file, rs_testResult, files) && hasName(file, suffixLength, suffix)) {
            *result = file;
            return;
        }
}

void findCoverageResultInList(const std::list<VNPRhapDependency*>& dependencies, VNPRhapHyperlink** result) {
    *result = nullptr;
    // Takes the first hyperlink that qualifies, whatever configuration it depends on.
    for (VNPRhapDependency* dependency : dependencies)
        if (VNPRhapHyperlink* hyperlink = asCodeCoverageResult(dependency)) {
            *result = hyperlink;
            return;
        }
}

// ---- Test contexts ----

VNPRhapControlledFile* getItsTestResult(VNPTestContext* testContext) {
    // The three test-result lookups for a context differ only in the ending they ask for: ".html"
    // here, ".xml" and ".txt" for the log below.
    return lookup<VNPRhapControlledFile>("VNPADT::getItsTestResult",
                                         [&] { return contextFile(testContext, ".html", rs_testResult); });
}

VNPRhapControlledFile* getItsTestResult_xml(VNPTestContext* testContext) {
    return lookup<VNPRhapControlledFile>("VNPADT::getItsTestResult_xml",
                                         [&] { return contextFile(testContext, ".xml", rs_testResult); });
}

VNPRhapControlledFile* getItsTestResult_log(VNPTestContext* testContext) {
    return lookup<VNPRhapControlledFile>("VNPADT::getItsTestResult_log",
                                         [&] { return contextFile(testContext, ".txt", rs_testResult); });
}

VNPRhapControlledFile* getItsModelCoverageResult(VNPTestContext* testContext) {
    // The same ending as for the test result is used, so the selection alone separates the two
    // files, by their stereotypes.
    return lookup<VNPRhapControlledFile>("VNPADT::getItsModelCoverageResult", [&] {
        return contextFile(testContext, ".html", rs_modelCoverageResult);
    });
}

VNPRhapControlledFile* getItsModelCoverageResult_xml(VNPTestContext* testContext) {
    return lookup<VNPRhapControlledFile>("VNPADT::getItsModelCoverageResult_xml", [&] {
        return contextFile(testContext, ".xml", rs_modelCoverageResult);
    });
}

VNPRhapHyperlink* getItsCoverageResult(VNPTestContext* testContext) {
    // The return type is spelled out because the body returns both nullptr and a typed pointer,
    // from which no single type could be deduced.
    return lookup<VNPRhapHyperlink>("VNPADT::getItsCoverageResult", [&]() -> VNPRhapHyperlink* {
        if (testContext == nullptr)
            return nullptr;
        return coverageResultFor(testContext, testContext->getItsTestConfiguration());
    });
}

VNPRhapComment* VNPTestContext::getItsRequirementCoverageResult() {
    // A context without a configuration gives null, because isTiedTo refuses a null configuration
    // for each comment.
    return lookup<VNPRhapComment>("VNPADT::VNPTestContext::getItsRequirementCoverageResult",
                                  [&] { return requirementCoverageResultFor(this, getItsTestConfiguration()); });
}

// ---- Test packages ----

VNPRhapControlledFile* VNPTestPackage::getTestResultFile(const std::string& suffix) {
    if (suffix.empty())
        return nullptr;
    std::vector<VNPRhapControlledFile*> attached;
    // Follows the order of the free function of the same name, attached files before owned ones,
    // but asks for no configuration.
    collectExecutedControlledFiles(itsReferencedElement_back.list(), attached);
    VNPRhapControlledFile* result = nullptr;
    findResultFileInList(attached, suffix.size(), suffix.c_str(), &result);
    if (result == nullptr)
        findResultFileInList(itsVNPRhapControlledFile, suffix.size(), suffix.c_str(), &result);
    return result;
}

VNPRhapControlledFile* getItsTestResult(VNPTestPackage* testPackage) {
    return lookup<VNPRhapControlledFile>("VNPADT::getItsTestResult", [&]() -> VNPRhapControlledFile* {
        // The null test belongs here because getTestResultFile reads the package's own lists.
        return testPackage != nullptr ? testPackage->getTestResultFile(".html") : nullptr;
    });
}

VNPRhapControlledFile* getItsTestResult_xml(VNPTestPackage* testPackage) {
    return lookup<VNPRhapControlledFile>("VNPADT::getItsTestResult_xml", [&]() -> VNPRhapControlledFile* {
        return testPackage != nullptr ? testPackage->getTestResultFile(".xml") : nullptr;
    });
}

VNPRhapControlledFile* getItsTestResult_log(VNPTestPackage* testPackage) {
    return lookup<VNPRhapControlledFile>("VNPADT::getItsTestResult_log", [&]() -> VNPRhapControlledFile* {
        return testPackage != nullptr ? testPackage->getTestResultFile(".txt") : nullptr;
    });
}

VNPRhapHyperlink* getItsCoverageResult(VNPTestPackage* testPackage) {
    return lookup<VNPRhapHyperlink>("VNPADT::getItsCoverageResult", [&]() -> VNPRhapHyperlink* {
        if (testPackage == nullptr)
            return nullptr;
        VNPRhapHyperlink* result = nullptr;
        // Attached hyperlinks are tried first, then the package's own dependencies, as in
        // coverageResultFor but without a configuration to match.
        findCoverageResultInList(executedDependencies(testPackage), &result);
        if (result == nullptr)
            findCoverageResultInList(testPackage->getItsDependentElement_back().list(), &result);
        return result;
    });
}

// ---- Test cases ----

VNPRhapControlledFile* VNPTestCase::getItsTestResult() {
    // This and the next four lookups all go through testCaseFile, so they share its dependence on
    // the context's configuration and vary only in ending and selection.
    return lookup<VNPRhapControlledFile>("VNPADT::VNPTestCase::getItsTestResult",
                                         [&] { return testCaseFile(this, ".html", rs_testResult); });
}

VNPRhapControlledFile* VNPTestCase::getItsTestResult_log() {
    return lookup<VNPRhapControlledFile>("VNPADT::VNPTestCase::getItsTestResult_log",
                                         [&] { return testCaseFile(this, ".txt", rs_testResult); });
}

VNPRhapControlledFile* VNPTestCase::getItsTestResult_xml() {
    return lookup<VNPRhapControlledFile>("VNPADT::VNPTestCase::getItsTestResult_xml",
                                         [&] { return testCaseFile(this, ".xml", rs_testResult); });
}

VNPRhapControlledFile* VNPTestCase::getItsModelCoverageResult() {
    return lookup<VNPRhapControlledFile>("VNPADT::VNPTestCase::getItsModelCoverageResult",
                                         [&] { return testCaseFile(this, ".html", rs_modelCoverageResult); });
}

VNPRhapControlledFile* VNPTestCase::getItsModelCoverageResult_xml() {
    return lookup<VNPRhapControlledFile>("VNPADT::VNPTestCase::getItsModelCoverageResult_xml",
                                         [&] { return testCaseFile(this, ".xml", rs_modelCoverageResult); });
}

VNPRhapHyperlink* VNPTestCase::getItsCodeCoverageResult() {
    return lookup<VNPRhapHyperlink>("VNPADT::VNPTestCase::getItsCodeCoverageResult", [&] {
        // A null context is turned into a null configuration, which ends in a null result after a
        // search without matches, not in an access through a null pointer.
        return coverageResultFor(this, itsVNPTestContext != nullptr ? itsVNPTestContext->getItsTestConfiguration()
                                                                    : nullptr);
    });
}

VNPRhapComment* VNPTestCase::getItsRequirementCoverageResult() {
    return lookup<VNPRhapComment>("VNPADT::VNPTestCase::getItsRequirementCoverageResult", [&] {
        // Uses the context's configuration as well, so for a test case outside a context the
        // result is null even when it has requirement-coverage comments.
        return requirementCoverageResultFor(
            this, itsVNPTestContext != nullptr ? itsVNPTestContext->getItsTestConfiguration() : nullptr);
    });
}

} // namespace VNPADT
