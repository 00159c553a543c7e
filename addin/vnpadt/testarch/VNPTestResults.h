// Lookups of the results that the test-execution product attaches to test contexts, test packages
// and test cases (controlled files, hyperlinks and comments tied to a testing configuration).
#pragma once

#include "VNPForward.h"

#include <list>
#include <string>
#include <vector>

namespace VNPADT {

VNPRhapControlledFile* getItsTestResult(VNPTestContext* testContext);
VNPRhapControlledFile* getItsTestResult_xml(VNPTestContext* testContext);
VNPRhapControlledFile* getItsTestResult_log(VNPTestContext* testContext);
VNPRhapControlledFile* getItsModelCoverageResult(VNPTestContext* testContext);
VNPRhapControlledFile* getItsModelCoverageResult_xml(VNPTestContext* testContext);
VNPRhapHyperlink* getItsCoverageResult(VNPTestContext* testContext);

VNPRhapControlledFile* getItsTestResult(VNPTestPackage* testPackage);
VNPRhapControlledFile* getItsTestResult_xml(VNPTestPackage* testPackage);
VNPRhapControlledFile* getItsTestResult_log(VNPTestPackage* testPackage);
VNPRhapHyperlink* getItsCoverageResult(VNPTestPackage* testPackage);

// Which result files a search selects.
enum ResultSelection : std::int32_t { rs_testResult = 0, rs_modelCoverageResult = 1 };

// The dependent elements of the "ExecutedElement" dependencies of the list that are controlled
// files, comments or dependencies, appended in list order.
void collectExecutedControlledFiles(const std::list<VNPRhapDependency*>& dependencies,
                                    std::vector<VNPRhapControlledFile*>& result);
void collectExecutedComments(const std::list<VNPRhapDependency*>& dependencies, std::vector<VNPRhapComment*>& result);
void collectExecutedDependencies(const std::list<VNPRhapDependency*>& dependencies,
                                 std::list<VNPRhapDependency*>& result);
// The result file of the selection whose name ends in the suffix, tied to the configuration or
// to none: first among the files that an "ExecutedElement" dependency attaches to the element,
// then among its own files. Null without a configuration or suffix.
VNPRhapControlledFile* getTestResultFile(VNPRhapConfiguration* configuration,
                                         const std::vector<VNPRhapControlledFile*>& ownFiles,
                                         const std::list<VNPRhapDependency*>& referencedElementBack,
                                         const std::string& suffix, ResultSelection selection);
// Sets *result to the first matching file tied to the configuration, else to the first matching
// file tied to no configuration, else to null.
void findResultFileForConfiguration(VNPRhapConfiguration* configuration,
                                    const std::vector<VNPRhapControlledFile*>& files, ResultSelection selection,
                                    std::size_t suffixLength, const char* suffix, VNPRhapControlledFile** result);
// Sets *result to the first code-coverage result of the list that depends on the configuration.
void findCoverageResultForConfiguration(const std::list<VNPRhapDependency*>& dependencies,
                                        VNPRhapConfiguration* configuration, VNPRhapHyperlink** result);
// Sets *result to the first requirement-coverage comment tied to the configuration.
void findRequirementCoverageResultForConfiguration(VNPRhapConfiguration* configuration,
                                                   const std::vector<VNPRhapComment*>& comments,
                                                   VNPRhapComment** result);
// Sets *result to the first test result file of the list whose name ends in the suffix.
void findResultFileInList(const std::vector<VNPRhapControlledFile*>& files, std::size_t suffixLength,
                          const char* suffix, VNPRhapControlledFile** result);
// Sets *result to the first code-coverage result of the list.
void findCoverageResultInList(const std::list<VNPRhapDependency*>& dependencies, VNPRhapHyperlink** result);
bool hasModelCoverageResultFile(const std::vector<VNPRhapControlledFile*>& elements);
bool hasNoModelCoverageResultFile(const std::vector<VNPRhapControlledFile*>& elements);

} // namespace VNPADT
