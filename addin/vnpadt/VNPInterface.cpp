/*
 * Implements an interface as a specialised VNPClass that can belong to a package, a class, a flow
 * port or an instance. The constructor overload chosen by the caller decides which owner pointer
 * is filled, and the modifiable state passed to VNPClass comes from that owner. Validity, name
 * lookup and the release of owned elements are those of VNPClass.
 */
#include "VNPInterface.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

#include "VNPInstance.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// The owner must not be null, because it is dereferenced while the base class is being
// constructed, before the body or the member initialiser runs.
VNPInterface::VNPInterface(VNPRhapPackage* owner)
    : VNPClass(false, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}
// This owner is the class that contains the interface and is separate from the VNPClass base part
// of the object itself. It must be non-null.
VNPInterface::VNPInterface(VNPClass* owner) : VNPClass(false, owner->getIsModifiable()), itsVNPClass(owner) {}
VNPInterface::VNPInterface(VNPRhapFlowPort* owner)
    : VNPClass(false, owner->getIsModifiable()), itsVNPRhapFlowPort(owner) {}
// Records the instance in itsOwnedVNPClass_back, which getItsOwnedVNPClass_back later returns. As
// in the other overloads, the flag is read from the owner once, at construction.
VNPInterface::VNPInterface(VNPInstance* owner)
    : VNPClass(false, owner->getIsModifiable()), itsOwnedVNPClass_back(owner) {}

VNPInterface::~VNPInterface() {}

const char* VNPInterface::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPInterface::getKind() const { return 22; }
// An interface also answers to the kinds VNPClass accepts, so code that must tell interfaces from
// other classes has to test for 22.
bool VNPInterface::isKindOf(std::int32_t kind) const { return kind == 22 || VNPClass::isKindOf(kind); }
bool VNPInterface::containsElementNamed(const std::string& name) { return VNPClass::containsElementNamed(name); }
void VNPInterface::releaseOwnedElements() { VNPClass::releaseOwnedElements(); }
// Returns the stored pointer only. It does not look for a package through a class, flow port or
// instance owner.
VNPRhapPackage* VNPInterface::getItsVNPRhapPackage() { return itsVNPRhapPackage; }
VNPInstance* VNPInterface::getItsOwnedVNPClass_back() { return itsOwnedVNPClass_back; }
bool VNPInterface::isValid() const { return VNPClass::isValid(); }

bool VNPInterface::deleteFromOwner() { notYetBuilt("VNPADT::VNPInterface::deleteFromOwner"); }
xmlNodePtr VNPInterface::getXml(bool) { notYetBuilt("VNPADT::VNPInterface::getXml"); }
VNPTestModel* VNPInterface::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPInterface::getOwningVNPTestModel");
}
VNPRhapProject* VNPInterface::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPInterface::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPInterface::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPInterface::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPInterface::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPInterface::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPInterface::getOwner() { notYetBuilt("VNPADT::VNPInterface::getOwner"); }
bool ConsistencyCheck(const VNPInterface*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPInterface*)");
}
VNPInterface* CreateVNPInterface(VNPClass*) { notYetBuilt("VNPADT::CreateVNPInterface"); }
VNPInterface* CreateVNPInterface(VNPRhapPackage*) { notYetBuilt("VNPADT::CreateVNPInterface"); }
VNPInterface* CreateOrGetVNPInterface(VNPInstance*) { notYetBuilt("VNPADT::CreateOrGetVNPInterface"); }
VNPInterface* CreateOrGetVNPInterface(VNPRhapFlowPort*) {
    notYetBuilt("VNPADT::CreateOrGetVNPInterface");
}

} // namespace VNPADT
