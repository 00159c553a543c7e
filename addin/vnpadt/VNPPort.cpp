/*
 * Implements a port with provided and required interfaces, extending VNPGeneralPort. The class
 * owner is stored by the base constructor, and owner queries go back to the base to read it. The
 * two interface lists are kept in this class and handed out by reference.
 */
#include "VNPPort.h"

#include "VNPClass.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

// The null check on the owner happens in the VNPGeneralPort constructor, so a null class is
// accepted here too.
VNPPort::VNPPort(VNPClass* owner) : VNPGeneralPort(owner) {}

VNPPort::~VNPPort() = default;

bool VNPPort::deleteFromOwner() { notYetBuilt("VNPADT::VNPPort::deleteFromOwner"); }
xmlNodePtr VNPPort::getXml(bool) { notYetBuilt("VNPADT::VNPPort::getXml"); }
const char* VNPPort::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPPort::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPPort::getOwningVNPTestModel"); }
VNPRhapProject* VNPPort::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPPort::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPPort::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPPort::getOwningVNPRhapPackage"); }
std::int32_t VNPPort::getKind() const { return 29; }
// Kind tests climb one level at a time: 29 matches here, 19 matches in VNPGeneralPort, and the
// rest reach VNPRhapInstance.
bool VNPPort::isKindOf(std::int32_t kind) const { return kind == 29 || VNPGeneralPort::isKindOf(kind); }
bool VNPPort::containsElementNamed(const std::string& name) { return VNPGeneralPort::containsElementNamed(name); }
// The unit that holds a port is its owning class, so the result follows the owner kept by the
// base.
VNPRhapUnit* VNPPort::getOwningVNPRhapUnit() { return getOwnerVNPClass(); }
VNPRhapModelElement* VNPPort::getOwner() { return VNPGeneralPort::getOwner(); }
void VNPPort::releaseOwnedElements() { VNPGeneralPort::releaseOwnedElements(); }
// Returns the member list itself, not a copy. Changes made through the reference alter the port at
// once and don't pass through the add and remove methods.
std::list<VNPInterface*>& VNPPort::getItsVNPProvidedInterface() { return itsVNPProvidedInterface; }
bool VNPPort::addItsVNPProvidedInterface(VNPInterface*) { notYetBuilt("VNPADT::VNPPort::addItsVNPProvidedInterface"); }
bool VNPPort::removeItsVNPProvidedInterface(VNPInterface*) { notYetBuilt("VNPADT::VNPPort::removeItsVNPProvidedInterface"); }
// Also a live reference, to a separate list: an interface added to the provided list does not
// appear here.
std::list<VNPInterface*>& VNPPort::getItsVNPRequiredInterface() { return itsVNPRequiredInterface; }
bool VNPPort::addItsVNPRequiredInterface(VNPInterface*) { notYetBuilt("VNPADT::VNPPort::addItsVNPRequiredInterface"); }
bool VNPPort::removeItsVNPRequiredInterface(VNPInterface*) { notYetBuilt("VNPADT::VNPPort::removeItsVNPRequiredInterface"); }
bool VNPPort::getIsReverseInRhapsody() { return isReverseInRhapsody; }

bool ConsistencyCheck(const VNPPort*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPPort*)"); }

} // namespace VNPADT
