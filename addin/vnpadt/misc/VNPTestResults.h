// Lookups of the results that the test-execution product attaches to test contexts, test packages
// and test cases (controlled files, hyperlinks and comments tied to a testing configuration).
#pragma once

#include "VNPForward.h"

#include <list>
#include <string>
#include <vector>

namespace VNPADT {

// Four of these names are overloaded for contexts and packages, and the static type of the pointer
// picks one. A literal nullptr is ambiguous for them and needs a cast.
VNPRhapControlledFile* getItsTestResult(VNPTestContext* testContext);
VNPRhapControlledFile* getItsTestResult_xml(VNPTestContext* testContext);
VNPRhapControlledFile* getItsTestResult_log(VNPTestContext* testContext);
VNPRhapControlledFile* getItsModelCoverageResult(VNPTestContext* testContext);
VNPRhapControlledFile* getItsModelCoverageResult_xml(VNPTestContext* testContext);
// The coverage result is a hyperlink, while the other lookups for a context give controlled files.
VNPRhapHyperlink* getItsCoverageResult(VNPTestContext* testContext);

// The package set has no model coverage lookups; those are declared for contexts only.
VNPRhapControlledFile* getItsTestResult(VNPTestPackage* testPackage);
VNPRhapControlledFile* getItsTestResult_xml(VNPTestPackage* testPackage);
VNPRhapControlledFile* getItsTestResult_log(VNPTestPackage* testPackage);
VNPRhapHyperlink* getItsCoverageResult(VNPTestPackage* testPackage);

// Which result files a search selects.
enum ResultSelection : std::int32_t { rs_testResult = 0, rs_modelCoverageResult = 1 };

// The three collectors leave the dependency list unchanged and hand their finds back through
// result: files and comments in a vector, dependencies in a list.
void collectExecutedControlledFiles(const std::list<VNPRhapDependency*>& dependencies,
                                    std::vector<VNPRhapControlledFile*>& result);
void collectExecutedComments(const std::list<VNPRhapDependency*>& dependencies, std::vector<VNPRhapComment*>& result);
void collectExecutedDependencies(const std::list<VNPRhapDependency*>& dependencies,
                                 std::list<VNPRhapDependency*>& result);
// Both containers are taken by non-const reference, so a caller needs named, modifiable ones and
// cannot pass a temporary.
VNPRhapControlledFile* getTestResultFile(VNPRhapConfiguration* configuration,
                                         std::vector<VNPRhapControlledFile*>& ownFiles,
                                         std::list<VNPRhapDependency*>& referencedElementBack,
                                         const std::string& suffix, ResultSelection selection);
// Returns nothing; the answer travels through result, the address of the caller's own pointer. The
// suffix comes as a length followed by the characters, while getTestResultFile takes it as one
// string.
void findResultFileForConfiguration(VNPRhapConfiguration* configuration, std::vector<VNPRhapControlledFile*>& files,
                                    ResultSelection selection, std::size_t suffixLength, const char* suffix,
                                    VNPRhapControlledFile** result);
void findCoverageResultForConfiguration(std::list<VNPRhapDependency*>& dependencies,
                                        VNPRhapConfiguration* configuration, VNPRhapHyperlink** result);
void findRequirementCoverageResultForConfiguration(VNPRhapConfiguration* configuration,
                                                   std::vector<VNPRhapComment*>& comments, VNPRhapComment** result);
// The same shape as findResultFileForConfiguration, but with neither a configuration nor a
// selection to narrow the search.
void findResultFileInList(std::vector<VNPRhapControlledFile*>& files, std::size_t suffixLength, const char* suffix,
                          VNPRhapControlledFile** result);
void findCoverageResultInList(std::list<VNPRhapDependency*>& dependencies, VNPRhapHyperlink** result);
bool hasModelCoverageResultFile(const std::vector<VNPRhapControlledFile*>& elements);
bool hasNoModelCoverageResultFile(const std::vector<VNPRhapControlledFile*>& elements);

} // namespace VNPADT
