/*
 * Implements a test case of kind 87, an operation owned by a test context. On construction it
 * takes its execution settings from the package that directly owns the context. It also deletes
 * its test objectives on request, turning unexpected exceptions into a reported failure.
 */
#include "VNPTestCase.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPPlaceholder.h"
#include "VNPReports.h"
#include "VNPTestObjective.h"
#include "VNPXml.h"
#include "VNPTestContext.h"

namespace VNPADT {

// A null context is allowed: the test case is then not modifiable and the settings below are
// skipped.
VNPTestCase::VNPTestCase(VNPTestContext* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestContext(owner) {
    // The settings start as those of the context's owning package.
    VNPRhapPackage* package = owner != nullptr ? owner->getItsVNPRhapPackage() : nullptr;
    // The context returns just its direct package link. If it was created under a class, instance
    // or flow port, that link is not set by its constructor, and the settings keep their initial
    // values.
    if (package != nullptr) {
        // Read once, at creation, so changing the package afterwards does not alter these settings
        // in an existing test case. A new setting that should follow the package needs its own
        // line here.
        executionIdleTimeout = package->getExecutionIdleTimeout();
        resetAppBeforeStartTest = package->getResetAppBeforeStartTest();
        executeWithTracer = package->getExecuteWithTracer();
        writeExecutionLogfile = package->getWriteExecutionLogfile();
        computeCoverage = package->getComputeCoverage();
        multipleConditionCheck = package->getMultipleConditionCheck();
        isQMXTestCase = package->getIsQMXTestCase();
        createSDForFailedSDInstance = package->getCreateSDForFailedSDInstance();
        callOperationsOnlyWhenCallstackEmpty = package->getCallOperationsOnlyWhenCallstackEmpty();
        terminateAppOnQuitTest = package->getTerminateAppOnQuitTest();
        use_OM_RETURN = package->getUse_OM_RETURN();
        animatedSUT = package->getAnimatedSUT();
        coverageKind = package->getCoverageKind();
    }
}

VNPTestCase::~VNPTestCase() = default;

bool VNPTestCase::deleteFromOwner() { notYetBuilt("VNPADT::VNPTestCase::deleteFromOwner"); }
xmlNodePtr VNPTestCase::getXml(bool) { notYetBuilt("VNPADT::VNPTestCase::getXml"); }
const char* VNPTestCase::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPTestCase::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPTestCase::getOwningVNPTestModel"); }
VNPRhapProject* VNPTestCase::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPTestCase::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPTestCase::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPTestCase::getOwningVNPRhapPackage"); }
std::int32_t VNPTestCase::getKind() const { return 87; }
// Number 87 or a kind known to VNPOperation.
bool VNPTestCase::isKindOf(std::int32_t kind) const { return kind == 87 || VNPOperation::isKindOf(kind); }
bool VNPTestCase::containsElementNamed(const std::string&) { notYetBuilt("VNPADT::VNPTestCase::containsElementNamed"); }
// The context serves both as the owner here and as the owning class in getOwningClass; it is null
// if none was given.
VNPRhapModelElement* VNPTestCase::getOwner() { return itsVNPTestContext; }
void VNPTestCase::releaseOwnedElements() { notYetBuilt("VNPADT::VNPTestCase::releaseOwnedElements"); }
VNPClass* VNPTestCase::getOwningClass() { return itsVNPTestContext; }

bool VNPTestCase::deleteItsVNPTestObjective(VNPTestObjective* objective) {
    try {
        // The helper works on this test case's own objective list, and its result is returned as
        // it is.
        return roles::deleteOwned(itsVNPTestObjective, objective);
    } catch (const VNPADTException&) {
        // Project exceptions pass through; others are reported and become false.
        throw;
    } catch (...) {
        reportUnknownException("VNPTestCase.cpp", __LINE__, "VNPTestCase::deleteItsVNPTestObjective");
        return false;
    }
}

} // namespace VNPADT
