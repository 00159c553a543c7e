/*
 * Builds a diagram element that belongs to one of four kinds of owner and answers type queries
 * about it. The constructor overload, picked by the static type of the owner argument, decides
 * which owner pointer is set, and the owner also supplies the modifiable flag handed to the base
 * class. Kind queries start with this class's own number and then climb to VNPRhapModelElement,
 * which also decides validity. Conditions, messages and data flows keep a pointer to their VNPSD
 * and pass their ownership queries up to it.
 */
#include "VNPSD.h"

#include "VNPClass.h"
#include "VNPOperation.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapPackage.h"
#include "VNPRhapUseCase.h"

namespace VNPADT {

// The owner is dereferenced while the base class is being initialised, so it must not be null. The
// four overloads differ only in the pointer type of the first argument, so a bare nullptr would
// not even compile: the call would be ambiguous.
VNPSD::VNPSD(VNPRhapPackage* owner, bool suppressModificationTracking)
    : VNPRhapModelElement(suppressModificationTracking, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}
// Only itsVNPOperation is set here; the pointers for the other three owner kinds get no value from
// this overload. Code that looks for the owner therefore has to consider all four pointers.
VNPSD::VNPSD(VNPOperation* owner, bool suppressModificationTracking)
    : VNPRhapModelElement(suppressModificationTracking, owner->getIsModifiable()), itsVNPOperation(owner) {}
VNPSD::VNPSD(VNPRhapUseCase* owner, bool suppressModificationTracking)
    : VNPRhapModelElement(suppressModificationTracking, owner->getIsModifiable()), itsVNPRhapUseCase(owner) {}
VNPSD::VNPSD(VNPClass* owner, bool suppressModificationTracking)
    : VNPRhapModelElement(suppressModificationTracking, owner->getIsModifiable()), itsVNPClass(owner) {}

VNPSD::~VNPSD() {}

// The VNPADT:: prefix is needed: inside the class the member getXmlId hides the namespace function
// of the same name, so an unqualified call with this as argument would not compile.
const char* VNPSD::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSD::getKind() const { return 59; }
// Must use the same number as getKind. isKindOf(59) is answered here at once; another number is
// passed to the base class, so a diagram also counts as each kind its base accepts.
bool VNPSD::isKindOf(std::int32_t kind) const { return kind == 59 || VNPRhapModelElement::isKindOf(kind); }
bool VNPSD::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPSD::deleteFromOwner() { notYetBuilt("VNPADT::VNPSD::deleteFromOwner"); }
xmlNodePtr VNPSD::getXml(bool) { notYetBuilt("VNPADT::VNPSD::getXml"); }
VNPTestModel* VNPSD::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPSD::getOwningVNPTestModel"); }
VNPRhapProject* VNPSD::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSD::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSD::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSD::getOwningVNPRhapPackage");
}
bool VNPSD::containsElementNamed(const std::string&) {
    notYetBuilt("VNPADT::VNPSD::containsElementNamed");
}
VNPRhapUnit* VNPSD::getOwningVNPRhapUnit() { notYetBuilt("VNPADT::VNPSD::getOwningVNPRhapUnit"); }
VNPRhapModelElement* VNPSD::getOwner() { notYetBuilt("VNPADT::VNPSD::getOwner"); }
void VNPSD::releaseOwnedElements() { notYetBuilt("VNPADT::VNPSD::releaseOwnedElements"); }
bool VNPSD::setActivationCondition(const std::string&) {
    notYetBuilt("VNPADT::VNPSD::setActivationCondition");
}
bool VNPSD::setAvailableParameter(const std::string&) {
    notYetBuilt("VNPADT::VNPSD::setAvailableParameter");
}
bool VNPSD::setNotSupported(bool) { notYetBuilt("VNPADT::VNPSD::setNotSupported"); }
bool VNPSD::deleteItsVNPSDInstLine(VNPSDInstLine*) {
    notYetBuilt("VNPADT::VNPSD::deleteItsVNPSDInstLine");
}
bool VNPSD::deleteItsVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSD::deleteItsVNPSDLocation");
}
bool VNPSD::deleteItsVNPSDGeneralMessage(VNPSDGeneralMessage*) {
    notYetBuilt("VNPADT::VNPSD::deleteItsVNPSDGeneralMessage");
}
bool VNPSD::deleteItsVNPSDTimeInterval(VNPSDTimeInterval*) {
    notYetBuilt("VNPADT::VNPSD::deleteItsVNPSDTimeInterval");
}
bool VNPSD::deleteItsVNPSDOperator(VNPSDOperator*) {
    notYetBuilt("VNPADT::VNPSD::deleteItsVNPSDOperator");
}
bool VNPSD::deleteItsVNPSDInteractionOccurrence(VNPSDInteractionOccurrence*) {
    notYetBuilt("VNPADT::VNPSD::deleteItsVNPSDInteractionOccurrence");
}
bool VNPSD::deleteItsVNPSDCondition(VNPSDCondition*) {
    notYetBuilt("VNPADT::VNPSD::deleteItsVNPSDCondition");
}
bool VNPSD::deleteItsVNPUninterpretedSDItem(VNPUninterpretedSDItem*) {
    notYetBuilt("VNPADT::VNPSD::deleteItsVNPUninterpretedSDItem");
}
bool VNPSD::removeItsVNPSDInstance(VNPSDInstance*) {
    notYetBuilt("VNPADT::VNPSD::removeItsVNPSDInstance");
}
bool containsCyclicSDInteractionOccurrences(const VNPSD*) {
    notYetBuilt("VNPADT::containsCyclicSDInteractionOccurrences");
}
bool _containsCyclicSDInteractionOccurrences(const VNPSD*, std::set<const VNPSD*>) {
    notYetBuilt("VNPADT::_containsCyclicSDInteractionOccurrences");
}
bool ConsistencyCheck(const VNPSD*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPSD*)"); }
VNPSD* CreateVNPSD(VNPRhapPackage*, bool) { notYetBuilt("VNPADT::CreateVNPSD"); }
VNPSD* CreateVNPSD(VNPOperation*, bool) { notYetBuilt("VNPADT::CreateVNPSD"); }
VNPSD* CreateVNPSD(VNPRhapUseCase*, bool) { notYetBuilt("VNPADT::CreateVNPSD"); }
VNPSD* CreateVNPSD(VNPClass*, bool) { notYetBuilt("VNPADT::CreateVNPSD"); }

} // namespace VNPADT
