/*
 * Creates the dependency that links a test case to a sequence diagram run, and names its mode and
 * order settings as text. The constructor goes from the owning behaviour to its test case and from
 * there to the package, whose mode, order and iteration count become the starting values. It then
 * connects the instance and the test case in both directions. Kind, name and validity queries that
 * this class does not settle itself go to VNPRhapDependency.
 */
#include "VNPSDInstance.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapPackage.h"
#include "VNPTestCase.h"
#include "VNPTestCaseBehaviorSD.h"

namespace VNPADT {

// The table is indexed by the numeric mode, so its order must follow the mode values: 1 gives
// "mk_driver". Outside 0 to 2 the result is null, unlike VNPSDCondition::getSpecialKindText, which
// falls back to a text. Callers must test for null before they build a std::string from it.
const char* VNPSDInstance::getModeKindText(std::int32_t value) {
    static const char* const texts[] = {"mk_monitor", "mk_driver", "mk_blackbox"};
    return value >= 0 && value <= 2 ? texts[value] : nullptr;
}
// Works like getModeKindText, but with two entries: 1 gives "ok_linear", while 2 and -1 give null.
const char* VNPSDInstance::getOrderKindText(std::int32_t value) {
    static const char* const texts[] = {"ok_partial", "ok_linear"};
    return value >= 0 && value <= 1 ? texts[value] : nullptr;
}

// The owner must not be null and must already have its test case, because both are dereferenced
// without a test. The base class gets fixed flags here, whereas the diagram items take the
// modifiable flag from their owner.
VNPSDInstance::VNPSDInstance(VNPTestCaseBehaviorSD* owner)
    : VNPRhapDependency(false, true), itsVNPTestCaseBehaviorSD(owner) {
    VNPTestCase* testCase = owner->getItsVNPTestCase();
    // The package is optional. Without one, mode, order and iterations are not assigned here and
    // keep the values they had on entry. With one, its settings are copied once, so a later change
    // to the package does not alter an instance that already exists.
    if (VNPRhapPackage* package = testCase->getOwningVNPRhapPackage()) {
        mode = package->getMode();
        order = package->getOrder();
        iterations = package->getIterations();
    }
    // The test case becomes the dependent element; the factory marks the new instance.
    itsDependentElement = testCase;
    // This is the other half of the link made by itsDependentElement: the test case can now find
    // the instance through its list. Both halves have to be kept in step when either one is
    // changed.
    testCase->getItsDependentElement_back().push_back(this);
}

VNPSDInstance::~VNPSDInstance() {}

// The qualified name reaches the namespace function, which the member getXmlId would otherwise
// hide.
const char* VNPSDInstance::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInstance::getKind() const { return 68; }
// An instance is a dependency as well, so numbers other than 68 are still tried against
// VNPRhapDependency before the answer is false.
bool VNPSDInstance::isKindOf(std::int32_t kind) const { return kind == 68 || VNPRhapDependency::isKindOf(kind); }
// Adds no names of its own; the search is the one of the base class.
bool VNPSDInstance::containsElementNamed(const std::string& name) { return VNPRhapDependency::containsElementNamed(name); }
bool VNPSDInstance::isValid() const { return VNPRhapDependency::isValid(); }

bool VNPSDInstance::deleteFromOwner() { notYetBuilt("VNPADT::VNPSDInstance::deleteFromOwner"); }
xmlNodePtr VNPSDInstance::getXml(bool) { notYetBuilt("VNPADT::VNPSDInstance::getXml"); }
VNPTestModel* VNPSDInstance::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDInstance::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDInstance::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDInstance::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDInstance::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDInstance::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPSDInstance::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPSDInstance::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPSDInstance::getOwner() { notYetBuilt("VNPADT::VNPSDInstance::getOwner"); }
void VNPSDInstance::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPSDInstance::releaseOwnedElements");
}
bool VNPSDInstance::setItsVNPSD(VNPSD*) { notYetBuilt("VNPADT::VNPSDInstance::setItsVNPSD"); }
bool VNPSDInstance::setItsPredecessor(VNPSDInstance*) {
    notYetBuilt("VNPADT::VNPSDInstance::setItsPredecessor");
}
bool VNPSDInstance::deleteItsVNPSDParameterValue(VNPSDParameterValue*) {
    notYetBuilt("VNPADT::VNPSDInstance::deleteItsVNPSDParameterValue");
}
bool VNPSDInstance::deleteItsVNPSDInstLineInstance(VNPSDInstLineInstance*) {
    notYetBuilt("VNPADT::VNPSDInstance::deleteItsVNPSDInstLineInstance");
}
bool VNPSDInstance::deleteItsVNPSDMessageInstance(VNPSDMessageInstance*) {
    notYetBuilt("VNPADT::VNPSDInstance::deleteItsVNPSDMessageInstance");
}
bool VNPSDInstance::deleteItsVNPLifeline(VNPLifeline*) {
    notYetBuilt("VNPADT::VNPSDInstance::deleteItsVNPLifeline");
}
bool VNPSDInstance::setMode(std::int32_t) { notYetBuilt("VNPADT::VNPSDInstance::setMode"); }
bool VNPSDInstance::setOrder(std::int32_t) { notYetBuilt("VNPADT::VNPSDInstance::setOrder"); }
bool VNPSDInstance::setIterations(std::uint32_t) {
    notYetBuilt("VNPADT::VNPSDInstance::setIterations");
}
bool VNPSDInstance::containsMarkedCallOf(VNPRhapInterfaceItem*) {
    notYetBuilt("VNPADT::VNPSDInstance::containsMarkedCallOf");
}
void VNPSDInstance::createLifelinesForInstancePath(VNPSDInstLine*) {
    notYetBuilt("VNPADT::VNPSDInstance::createLifelinesForInstancePath");
}
VNPSDInstLine* VNPSDInstance::createLifelinesForSD(VNPSD*, bool) {
    notYetBuilt("VNPADT::VNPSDInstance::createLifelinesForSD");
}
VNPSDInstLine* VNPSDInstance::createLifelinesForInstLines(VNPSD*, bool) {
    notYetBuilt("VNPADT::VNPSDInstance::createLifelinesForInstLines");
}
VNPLifeline* VNPSDInstance::findVNPLifelineByPath(VNPNavigationPath) {
    notYetBuilt("VNPADT::VNPSDInstance::findVNPLifelineByPath");
}
VNPLifeline* VNPSDInstance::getVNPLifelineOfInstLine(VNPSDInstLine*) {
    notYetBuilt("VNPADT::VNPSDInstance::getVNPLifelineOfInstLine");
}
VNPTestComponentClass* VNPSDInstance::getReachedVNPTestComponentClass(VNPSDInstLine*, VNPRhapModelElement*) {
    notYetBuilt("VNPADT::VNPSDInstance::getReachedVNPTestComponentClass");
}
VNPTestComponentClass* VNPSDInstance::getVNPTestComponentClassOfInstLine(VNPSDInstLine*) {
    notYetBuilt("VNPADT::VNPSDInstance::getVNPTestComponentClassOfInstLine");
}
std::vector<VNPLifeline*> VNPSDInstance::getVNPLifelinesOfTestComponentClass(VNPTestComponentClass*) {
    notYetBuilt("VNPADT::VNPSDInstance::getVNPLifelinesOfTestComponentClass");
}
std::vector<VNPLifeline*> VNPSDInstance::getVNPLifelinesSorted() {
    notYetBuilt("VNPADT::VNPSDInstance::getVNPLifelinesSorted");
}
VNPLifeline* VNPSDInstance::resolveGBSUTObserverInstance(VNPSDLocation*, bool) {
    notYetBuilt("VNPADT::VNPSDInstance::resolveGBSUTObserverInstance");
}
bool sdContainsMarkedCallOf(VNPSD*, VNPRhapInterfaceItem*) {
    notYetBuilt("VNPADT::sdContainsMarkedCallOf");
}
bool operatorContainsMarkedCallOf(VNPSDOperator*, VNPRhapInterfaceItem*) {
    notYetBuilt("VNPADT::operatorContainsMarkedCallOf");
}
bool ConsistencyCheck(const VNPSDInstance*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDInstance*)");
}
VNPSDInstance* CreateVNPSDInstance(VNPTestCaseBehaviorSD*) {
    notYetBuilt("VNPADT::CreateVNPSDInstance");
}

} // namespace VNPADT
