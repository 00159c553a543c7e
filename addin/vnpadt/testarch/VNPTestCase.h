// VNPTestCase: a test case of a test context: an operation with its test objectives, tolerances,
// behaviour record and the execution settings carried for the test-execution product.
#pragma once

#include "VNPOperation.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// Extends an operation with parts it owns and with settings that begin as a copy of the package's
// values. Creation goes through CreateVNPTestCase, which also enters the object in the context's
// list. Before destruction releaseOwnedElements has to run, because the destructor itself does not
// delete the objectives, tolerances or behaviour record.
class VNPTestCase : public VNPOperation {
public:
    explicit VNPTestCase(VNPTestContext* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapModelElement* getOwner() override;
    ~VNPTestCase() override;
    void releaseOwnedElements() override;
    VNPClass* getOwningClass() override;

    bool isValid() const { return VNPOperation::isValid(); }
    VNPTestContext* getItsVNPTestContext() const { return itsVNPTestContext; }
    // Hands out the list itself, so a caller can change it directly. Adding or erasing an entry
    // this way does not mark the test case as modified and does not delete the objective; use the
    // delete function below for removal.
    std::vector<VNPTestObjective*>& getItsVNPTestObjective() { return itsVNPTestObjective; }
    bool deleteItsVNPTestObjective(VNPTestObjective* objective);
    std::vector<VNPTolerance*>& getItsVNPTolerance() { return itsVNPTolerance; }
    bool deleteItsVNPTolerance(VNPTolerance* tolerance);
    VNPTestCaseBehaviorSD* getItsVNPTestCaseBehaviorSD() const { return itsVNPTestCaseBehaviorSD; }
    // Returns false when there is no record, and also when an unexpected exception was reported.
    bool deleteItsVNPTestCaseBehaviorSD();
    // Stores the behaviour record; used by its factory.
    void setItsVNPTestCaseBehaviorSDLink(VNPTestCaseBehaviorSD* record) { itsVNPTestCaseBehaviorSD = record; }
    
    // Execution settings: each setter marks the test case modified first.
    std::uint32_t getExecutionIdleTimeout() const { return executionIdleTimeout; }
    // Returns true once the value is stored; a refusal shows as an exception, not as false.
    bool setExecutionIdleTimeout(std::uint32_t value);
    bool getResetAppBeforeStartTest() const { return resetAppBeforeStartTest; }
    bool setResetAppBeforeStartTest(bool value);
    bool getExecuteWithTracer() const { return executeWithTracer; }
    bool setExecuteWithTracer(bool value);
    bool getWriteExecutionLogfile() const { return writeExecutionLogfile; }
    bool setWriteExecutionLogfile(bool value);
    bool getComputeCoverage() const { return computeCoverage; }
    bool setComputeCoverage(bool value);
    bool getMultipleConditionCheck() const { return multipleConditionCheck; }
    bool setMultipleConditionCheck(bool value);
    bool getIsQMXTestCase() const { return isQMXTestCase; }
    bool setIsQMXTestCase(bool value);
    bool getCreateSDForFailedSDInstance() const { return createSDForFailedSDInstance; }
    bool setCreateSDForFailedSDInstance(bool value);
    bool getCallOperationsOnlyWhenCallstackEmpty() const { return callOperationsOnlyWhenCallstackEmpty; }
    bool setCallOperationsOnlyWhenCallstackEmpty(bool value);
    bool getTerminateAppOnQuitTest() const { return terminateAppOnQuitTest; }
    bool setTerminateAppOnQuitTest(bool value);
    bool getUse_OM_RETURN() const { return use_OM_RETURN; }
    bool setUse_OM_RETURN(bool value);
    bool getDriveMessagesToTestComponents() const { return driveMessagesToTestComponents; }
    bool setDriveMessagesToTestComponents(bool value);
    VNPRhapPackage::AnimatedSUT getAnimatedSUT() const { return animatedSUT; }
    // Accepts any value without a range test. One outside the known literals is stored, but getXml
    // then returns null for the whole test case.
    bool setAnimatedSUT(VNPRhapPackage::AnimatedSUT value);
    VNPRhapPackage::CoverageKind getCoverageKind() const { return coverageKind; }
    bool setCoverageKind(VNPRhapPackage::CoverageKind value);
    
    // Results of executions attached to the test case.
    VNPRhapControlledFile* getItsTestResult();
    VNPRhapControlledFile* getItsTestResult_log();
    VNPRhapControlledFile* getItsTestResult_xml();
    VNPRhapControlledFile* getItsModelCoverageResult();
    VNPRhapControlledFile* getItsModelCoverageResult_xml();
    VNPRhapHyperlink* getItsCodeCoverageResult();
    VNPRhapComment* getItsRequirementCoverageResult();

protected:
    // The vectors hold plain owning pointers. Destroying a vector does not delete its entries,
    // which is why the release has to come first.
    std::vector<VNPTestObjective*> itsVNPTestObjective;
    std::vector<VNPTolerance*> itsVNPTolerance;
    // Null until CreateVNPTestCaseBehaviorSD stores a record, and null again after the record is
    // deleted. The test case owns it.
    VNPTestCaseBehaviorSD* itsVNPTestCaseBehaviorSD = nullptr;
    // Points back to the owner and is not owned. It has no initializer because the only
    // constructor sets it, possibly to null, which the ownership queries allow for.
    VNPTestContext* itsVNPTestContext;
    // From here on the initial values count only when the context gives no package; otherwise the
    // constructor overwrites them.
    std::uint32_t executionIdleTimeout = 600;
    bool resetAppBeforeStartTest = true;
    bool executeWithTracer = false;
    bool writeExecutionLogfile = false;
    bool computeCoverage = false;
    bool multipleConditionCheck = false;
    bool isQMXTestCase = false;
    bool createSDForFailedSDInstance = false;
    bool callOperationsOnlyWhenCallstackEmpty = false;
    bool terminateAppOnQuitTest = true;
    bool use_OM_RETURN = false;
    // The exception among the settings: it is not taken from the package, so this initial value
    // holds for each new test case until the setter is called.
    bool driveMessagesToTestComponents = false;
    VNPRhapPackage::AnimatedSUT animatedSUT = VNPRhapPackage::as_automatic;
    VNPRhapPackage::CoverageKind coverageKind = VNPRhapPackage::sut_flat;
};

VNPTestCase* CreateVNPTestCase(VNPTestContext* owner);
// Can be called once per test case until its record is deleted. The test case owns the result, so
// the caller must not delete it.
VNPTestCaseBehaviorSD* CreateVNPTestCaseBehaviorSD(VNPTestCase* testCase);
// Checks the objectives, the tolerances, the record if there is one, and the operation part. A
// null argument is reported and gives false.
bool ConsistencyCheck(const VNPTestCase* testCase);

} // namespace VNPADT
