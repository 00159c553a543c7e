/*
 * Implements a port owned by one class, built on VNPRhapInstance. The constructor stores the
 * VNPClass it is given, and getOwner hands back that same pointer. Name lookup and the release of
 * owned elements run in the base class. VNPPort builds on this type and sends its own owner, kind
 * and lookup calls through it.
 */
#include "VNPGeneralPort.h"

#include "VNPClass.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

// The null test must come before getIsModifiable, because a null owner is accepted here and yields
// false for the second base argument.
VNPGeneralPort::VNPGeneralPort(VNPClass* owner)
    : VNPRhapInstance(false, owner != nullptr && owner->getIsModifiable()), itsOwnerVNPClass(owner) {}

VNPGeneralPort::~VNPGeneralPort() = default;

bool VNPGeneralPort::deleteFromOwner() { return false; }
xmlNodePtr VNPGeneralPort::getXml(bool) { notYetBuilt("VNPADT::VNPGeneralPort::getXml"); }
VNPTestModel* VNPGeneralPort::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPGeneralPort::getOwningVNPTestModel"); }
VNPRhapProject* VNPGeneralPort::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPGeneralPort::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPGeneralPort::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPGeneralPort::getOwningVNPRhapPackage"); }
std::int32_t VNPGeneralPort::getKind() const { return 19; }
// A VNPPort asked about 19 fails its own test for 29 and succeeds here; other numbers go on to
// VNPRhapInstance. Keep 19 equal to the value from getKind.
bool VNPGeneralPort::isKindOf(std::int32_t kind) const { return kind == 19 || VNPRhapInstance::isKindOf(kind); }
bool VNPGeneralPort::containsElementNamed(const std::string& name) { return VNPRhapInstance::containsElementNamed(name); }
VNPRhapModelElement* VNPGeneralPort::getOwner() { return itsOwnerVNPClass; }
void VNPGeneralPort::releaseOwnedElements() { VNPRhapInstance::releaseOwnedElements(); }
const char* VNPGeneralPort::getGeneralPortXmlId() { return VNPADT::getXmlId(this); }

} // namespace VNPADT
