// The test case: an operation of a test context with its test objectives, tolerances, behaviour
// record and the execution settings carried for the test-execution product, which copies them
// from the context's package when the test case is made.
#include "VNPTestCase.h"

#include "VNPADTException.h"
#include "VNPElementRoles.h"
#include "VNPFactory.h"
#include "VNPReports.h"
#include "VNPSDInstance.h"
#include "VNPTestCaseBehaviorSD.h"
#include "VNPTestContext.h"
#include "VNPTestObjective.h"
#include "VNPTolerance.h"
#include "VNPXml.h"

namespace VNPADT {

namespace {

constexpr const char* kVNPTestCaseFile = "VNPTestCase.cpp";

// Runs a delete operation: a VNPADTException passes, any other exception is reported and gives false.
template <class Body>
bool guardedTestCaseDelete(const char* function, Body body) {
    // The order of the handlers matters: the specific one must come first so that a
    // VNPADTException reaches the caller unchanged. A false result can therefore mean either that
    // the body refused or that an unexpected exception was reported.
    try {
        return body();
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestCaseFile, __LINE__, function);
        return false;
    }
}

} // namespace

// Whether the test case may be modified is taken from the context once, at construction. A null
// owner is tolerated and gives a test case that is not modifiable.
VNPTestCase::VNPTestCase(VNPTestContext* owner)
    : VNPOperation(false, owner != nullptr && owner->getIsModifiable()), itsVNPTestContext(owner) {
    // The settings start as those of the context's package; driveMessagesToTestComponents always
    // starts false.
    VNPRhapPackage* package = owner != nullptr ? owner->getOwningVNPRhapPackage() : nullptr;
    // Without a package the initializers in the class definition stay in force, for example 600
    // for executionIdleTimeout. The values are copied, so changing the package later does not
    // alter test cases that already exist.
    if (package != nullptr) {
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

// Objectives, tolerances and the record were released and deleted before (deletion protocol).
VNPTestCase::~VNPTestCase() = default;

// The context owns the test case and holds it in its list, so the deletion has to go through it. A
// test case without a context returns false.
bool VNPTestCase::deleteFromOwner() {
    return itsVNPTestContext != nullptr && itsVNPTestContext->deleteItsVNPTestCase(this);
}
const char* VNPTestCase::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPTestCase::getOwningVNPTestModel() {
    return itsVNPTestContext != nullptr ? itsVNPTestContext->getOwningVNPTestModel() : nullptr;
}
VNPRhapProject* VNPTestCase::getOwningVNPRhapProject() {
    return itsVNPTestContext != nullptr ? itsVNPTestContext->getOwningVNPRhapProject() : nullptr;
}
VNPRhapPackage* VNPTestCase::getOwningVNPRhapPackage() {
    return itsVNPTestContext != nullptr ? itsVNPTestContext->getOwningVNPRhapPackage() : nullptr;
}
std::int32_t VNPTestCase::getKind() const { return VNPKind::TestCase; }
bool VNPTestCase::isKindOf(std::int32_t kind) const { return kind == VNPKind::TestCase || VNPOperation::isKindOf(kind); }
VNPRhapModelElement* VNPTestCase::getOwner() { return itsVNPTestContext; }
// Returns the same pointer as getOwner, but typed as a class.
VNPClass* VNPTestCase::getOwningClass() { return itsVNPTestContext; }

bool VNPTestCase::containsElementNamed(const std::string& name) {
    // Only objectives are compared by name at this level; tolerances and the behaviour record are
    // not looked at. Everything else is left to the operation.
    for (VNPTestObjective* objective : itsVNPTestObjective)
        if (objective->getName() == name)
            return true;
    return VNPOperation::containsElementNamed(name);
}

void VNPTestCase::releaseOwnedElements() {
    // What the test case adds goes first and the operation's own elements go last, so the base
    // part is still whole while the derived elements are torn down.
    roles::releaseAll(itsVNPTestObjective);
    roles::releaseAll(itsVNPTolerance);
    if (VNPTestCaseBehaviorSD* record = itsVNPTestCaseBehaviorSD) {
        // The member is cleared before the record is released, so code that runs during the
        // release and asks the test case for its record gets null rather than a half-destroyed
        // object. It also makes a second call harmless for this role.
        itsVNPTestCaseBehaviorSD = nullptr;
        record->releaseOwnedElements();
        delete record;
    }
    VNPOperation::releaseOwnedElements();
}

xmlNodePtr VNPTestCase::getXml(bool sortChildren) {
    const char* function = "VNPADT::VNPTestCase::getXml";
    // The result is one element holding the settings as attributes, then the complete element of
    // the operation as first child, then the owned roles and a reference to the context. The
    // caller receives the node and has to free it or attach it.
    xmlNodePtr node = xmlNewNode(nullptr, BAD_CAST "VNPTestCase");
    if (node == nullptr) {
        reportXmlLibraryError(kVNPTestCaseFile, __LINE__, function);
        return nullptr;
    }
    // The two enum values are used below as indexes into literal tables. These range tests stand
    // before the table accesses in the && chain, so an out-of-range value ends the chain before
    // the table is read.
    const bool knownAnimated = animatedSUT >= VNPRhapPackage::as_automatic && animatedSUT <= VNPRhapPackage::as_false;
    const bool knownCoverage =
        coverageKind >= VNPRhapPackage::sut_flat && coverageKind <= VNPRhapPackage::testcontext_hierarchical;
    // An attribute that cannot be written (a setting outside its table) frees the node without a report.
    const bool attributes =
        setXmlAttributeCString(node, "id", getXmlId()) &&
        setXmlAttributeUnsigned(node, "executionIdleTimeout", executionIdleTimeout) &&
        setXmlAttributeBool(node, "resetAppBeforeStartTest", resetAppBeforeStartTest) &&
        setXmlAttributeBool(node, "executeWithTracer", executeWithTracer) &&
        setXmlAttributeBool(node, "writeExecutionLogfile", writeExecutionLogfile) &&
        setXmlAttributeBool(node, "computeCoverage", computeCoverage) &&
        setXmlAttributeBool(node, "multipleConditionCheck", multipleConditionCheck) &&
        setXmlAttributeBool(node, "isQMXTestCase", isQMXTestCase) &&
        setXmlAttributeBool(node, "createSDForFailedSDInstance", createSDForFailedSDInstance) &&
        setXmlAttributeBool(node, "callOperationsOnlyWhenCallstackEmpty", callOperationsOnlyWhenCallstackEmpty) &&
        setXmlAttributeBool(node, "use_OM_RETURN", use_OM_RETURN) &&
        setXmlAttributeBool(node, "driveMessagesToTestComponents", driveMessagesToTestComponents) &&
        setXmlAttributeBool(node, "terminateAppOnQuitTest", terminateAppOnQuitTest) && knownAnimated &&
        setXmlAttributeEnum(node, "animatedSUT", VNPRhapPackage::kAnimatedSUTLiterals[animatedSUT]) &&
        knownCoverage && setXmlAttributeEnum(node, "coverageKind", VNPRhapPackage::kCoverageKindLiterals[coverageKind]);
    if (!attributes) {
        xmlFreeNode(node);
        return nullptr;
    }
    // The base class returns a separate tree. Until xmlAddChild succeeds it does not belong to
    // node, so on failure it must be freed on its own; afterwards freeing node frees it as well.
    xmlNodePtr operation = VNPOperation::getXml(sortChildren);
    bool ok = operation != nullptr && xmlAddChild(node, operation) != nullptr;
    if (!ok && operation != nullptr)
        xmlFreeNode(operation);
    // The single record is wrapped in a vector of zero or one entries so that it can go through
    // the same helper as the list roles.
    std::vector<VNPTestCaseBehaviorSD*> record;
    if (itsVNPTestCaseBehaviorSD != nullptr)
        record.push_back(itsVNPTestCaseBehaviorSD);
    // Because ok comes first, nothing more is appended once a step has failed. Objectives are
    // passed through the by-name ordering helper, while tolerances are handed over in their stored
    // form. The context is written as a reference only, since it is the owner and not a part.
    ok = ok &&
         roles::appendOwned(node, "VNPTestCase_itsVNPTestObjective",
                            roles::ordered(itsVNPTestObjective, sortChildren, roles::byName), sortChildren) &&
         roles::appendOwned(node, "VNPTestCase_itsVNPTolerance", itsVNPTolerance, sortChildren) &&
         roles::appendOwned(node, "VNPTestCase_itsVNPTestCaseBehaviorSD", record, sortChildren) &&
         roles::appendRef(node, "VNPTestCase_itsVNPTestContext", itsVNPTestContext);
    // Unlike the attribute failure above, a failure among the children is reported. Freeing node
    // also frees the children already attached to it.
    if (!ok) {
        reportXmlLibraryError(kVNPTestCaseFile, __LINE__, function);
        xmlFreeNode(node);
        return nullptr;
    }
    return node;
}

// ---- Owned roles ----

bool VNPTestCase::deleteItsVNPTestObjective(VNPTestObjective* objective) {
    return guardedTestCaseDelete("VNPTestCase::deleteItsVNPTestObjective",
                         [&] { return roles::deleteOwned(itsVNPTestObjective, objective); });
}

bool VNPTestCase::deleteItsVNPTolerance(VNPTolerance* tolerance) {
    return guardedTestCaseDelete("VNPADT::VNPTestCase::deleteItsVNPTolerance",
                         [&] { return roles::deleteOwned(itsVNPTolerance, tolerance); });
}

bool VNPTestCase::deleteItsVNPTestCaseBehaviorSD() {
    // There is at most one record, so no argument is needed, and false means that there was none
    // to delete. The elements of the record are released before the delete, and if that release
    // throws, the test case still holds the undeleted record.
    return guardedTestCaseDelete("VNPADT::VNPTestCase::deleteItsVNPTestCaseBehaviorSD", [&] {
        VNPTestCaseBehaviorSD* record = itsVNPTestCaseBehaviorSD;
        if (record == nullptr)
            return false;
        record->releaseOwnedElements();
        delete record;
        itsVNPTestCaseBehaviorSD = nullptr;
        return true;
    });
}

// ---- Settings: each setter applies the modification rule first ----

#define VNP_TEST_CASE_SETTER(Name, field, Type)                                                         \
    bool VNPTestCase::set##Name(Type value) {                                                          \
        setIsModifiedLocally();                                                                        \
        field = value;                                                                                 \
        return true;                                                                                   \
    }
// The first line expands to setExecutionIdleTimeout(std::uint32_t). It calls setIsModifiedLocally
// and only then stores the value, so if marking throws, the old value stays. The result is true
// whenever the setter returns at all. No value is range-checked here, not even the two enums;
// getXml tests those. A new setting needs its line here as well as a declaration and a field in
// the header.
VNP_TEST_CASE_SETTER(ExecutionIdleTimeout, executionIdleTimeout, std::uint32_t)
VNP_TEST_CASE_SETTER(ResetAppBeforeStartTest, resetAppBeforeStartTest, bool)
VNP_TEST_CASE_SETTER(ExecuteWithTracer, executeWithTracer, bool)
VNP_TEST_CASE_SETTER(WriteExecutionLogfile, writeExecutionLogfile, bool)
VNP_TEST_CASE_SETTER(ComputeCoverage, computeCoverage, bool)
VNP_TEST_CASE_SETTER(MultipleConditionCheck, multipleConditionCheck, bool)
VNP_TEST_CASE_SETTER(IsQMXTestCase, isQMXTestCase, bool)
VNP_TEST_CASE_SETTER(CreateSDForFailedSDInstance, createSDForFailedSDInstance, bool)
VNP_TEST_CASE_SETTER(CallOperationsOnlyWhenCallstackEmpty, callOperationsOnlyWhenCallstackEmpty, bool)
VNP_TEST_CASE_SETTER(TerminateAppOnQuitTest, terminateAppOnQuitTest, bool)
VNP_TEST_CASE_SETTER(Use_OM_RETURN, use_OM_RETURN, bool)
VNP_TEST_CASE_SETTER(DriveMessagesToTestComponents, driveMessagesToTestComponents, bool)
VNP_TEST_CASE_SETTER(AnimatedSUT, animatedSUT, VNPRhapPackage::AnimatedSUT)
VNP_TEST_CASE_SETTER(CoverageKind, coverageKind, VNPRhapPackage::CoverageKind)
#undef VNP_TEST_CASE_SETTER

// ---- Factories and checks ----

VNPTestCase* CreateVNPTestCase(VNPTestContext* owner) {
    // A null context quietly gives null; nothing is reported.
    if (owner == nullptr)
        return nullptr;
    const char* name = "VNPADT::CreateVNPTestCase";
    // The factory receives three steps: the test that the context may be modified, the
    // construction, and the entry in the context's list. The constructor does not enter the test
    // case anywhere, so the last step is what makes the context own it.
    return runFactory<VNPTestCase>(
        kVNPTestCaseFile, __LINE__, name, [&] { requireModifiableOwner(owner, kVNPTestCaseFile, __LINE__, name); },
        [owner] { return new VNPTestCase(owner); },
        [owner](VNPTestCase* testCase) { owner->getItsVNPTestCase().push_back(testCase); });
}

// Not a factory of the protocol: it neither tests nor marks modification, so a record can be
// made for a test case that may not be changed.
VNPTestCaseBehaviorSD* CreateVNPTestCaseBehaviorSD(VNPTestCase* testCase) {
    const char* name = "VNPADT::CreateVNPTestCaseBehaviorSD";
    if (testCase == nullptr)
        return nullptr;
    // A test case has room for one record. A second request is reported and returns null, and the
    // existing record stays in place.
    if (testCase->getItsVNPTestCaseBehaviorSD() != nullptr) {
        reportMaximumPartsReached(kVNPTestCaseFile, __LINE__, name);
        return nullptr;
    }
    // Declared outside the try block so that the handlers can reach it. If new itself throws, the
    // pointer is still null and deleting it does nothing.
    VNPTestCaseBehaviorSD* record = nullptr;
    try {
        record = new VNPTestCaseBehaviorSD(testCase);
        // Linking is a plain pointer store and comes last, so no exception can follow it. The
        // handlers therefore never delete a record that the test case already points to.
        testCase->setItsVNPTestCaseBehaviorSDLink(record);
        return record;
    } catch (const std::bad_alloc&) {
        delete record;
        reportOutOfMemory(kVNPTestCaseFile, __LINE__, name);
        return nullptr;
    } catch (const VNPADTException&) {
        // The caller sees this exception, while the handlers on either side turn theirs into a
        // report and a null result.
        delete record;
        throw;
    } catch (...) {
        delete record;
        reportUnknownException(kVNPTestCaseFile, __LINE__, name);
        return nullptr;
    }
}

bool ConsistencyCheck(const VNPTestCase* testCase) {
    try {
        if (testCase == nullptr) {
            reportNullParameter(kVNPTestCaseFile, __LINE__, "VNPADT::ConsistencyCheck", "VNPADT::VNPTestCase");
            return false;
        }
        // The list accessors are not const, hence the cast. The loops here only read the lists.
        auto* tc = const_cast<VNPTestCase*>(testCase);
        bool ok = true;
        // The check stands to the left of &&, so it runs for every objective even after a failure,
        // and all problems get their chance to be reported. If the first objective fails and the
        // second passes, ok goes to false and stays false, since true && false is false.
        for (VNPTestObjective* objective : tc->getItsVNPTestObjective())
            ok = ConsistencyCheck(objective) && ok;
        for (const VNPTolerance* tolerance : tc->getItsVNPTolerance())
            ok = ConsistencyCheck(tolerance) && ok;
        // Having no record is a valid state and does not affect the result.
        if (const VNPTestCaseBehaviorSD* record = tc->getItsVNPTestCaseBehaviorSD())
            ok = ConsistencyCheck(record) && ok;
        // The cast selects the overload for operations; without it the function would call itself.
        // It too stands before ok, so the operation is checked even when a part has failed.
        return ConsistencyCheck(static_cast<const VNPOperation*>(testCase)) && ok;
    } catch (const VNPADTException&) {
        throw;
    } catch (...) {
        reportUnknownException(kVNPTestCaseFile, __LINE__, "VNPADT::ConsistencyCheck");
        return false;
    }
}

} // namespace VNPADT
