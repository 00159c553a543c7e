/*
 * Implements a class element of kind 85 that can hang under a package, another class, an instance
 * or a flow port. The constructor chosen decides which back link is filled, and the owner lookups
 * later probe those links to find the parent. Name searches and the release of owned elements go
 * straight to VNPClass.
 */
#include "VNPSUTClass.h"

#include "VNPInstance.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapFlowPort.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

// Passes a fixed false as the second base flag, where VNPTestComponentClass passes the owner's
// modifiable state. The owner is just stored, never dereferenced, so null is accepted.
VNPSUTClass::VNPSUTClass(VNPRhapPackage* owner)
    : VNPClass(false, false) {
    itsVNPRhapPackage = owner;
}

VNPSUTClass::VNPSUTClass(VNPClass* owner)
    : VNPClass(false, false) {
    itsVNPClass = owner;
}

VNPSUTClass::VNPSUTClass(VNPInstance* owner)
    : VNPClass(false, false) {
    itsOwnedVNPClass_back = owner;
}

VNPSUTClass::VNPSUTClass(VNPRhapFlowPort* owner)
    : VNPClass(false, false) {
    itsVNPRhapFlowPort = owner;
}

VNPSUTClass::~VNPSUTClass() = default;

bool VNPSUTClass::deleteFromOwner() { notYetBuilt("VNPADT::VNPSUTClass::deleteFromOwner"); }
xmlNodePtr VNPSUTClass::getXml(bool) { notYetBuilt("VNPADT::VNPSUTClass::getXml"); }
const char* VNPSUTClass::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPSUTClass::getOwningVNPTestModel() { notYetBuilt("VNPADT::VNPSUTClass::getOwningVNPTestModel"); }
VNPRhapProject* VNPSUTClass::getOwningVNPRhapProject() { notYetBuilt("VNPADT::VNPSUTClass::getOwningVNPRhapProject"); }
VNPRhapPackage* VNPSUTClass::getOwningVNPRhapPackage() { notYetBuilt("VNPADT::VNPSUTClass::getOwningVNPRhapPackage"); }
std::int32_t VNPSUTClass::getKind() const { return 85; }
// Falls back to the base test, so a caller asking for a kind that VNPClass accepts also matches
// this element.
bool VNPSUTClass::isKindOf(std::int32_t kind) const { return kind == 85 || VNPClass::isKindOf(kind); }
bool VNPSUTClass::containsElementNamed(const std::string& name) { return VNPClass::containsElementNamed(name); }
// The first link that is set wins, in the order class, package, instance, flow port. With none set
// the result is null.
VNPRhapUnit* VNPSUTClass::getOwningVNPRhapUnit() {
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    if (itsOwnedVNPClass_back != nullptr)
        return itsOwnedVNPClass_back;
    return itsVNPRhapFlowPort;
}
// Must probe in the same order as getOwningVNPRhapUnit, or the two would name different parents
// when more than one link is set.
VNPRhapModelElement* VNPSUTClass::getOwner() {
    if (itsVNPClass != nullptr)
        return itsVNPClass;
    if (itsVNPRhapPackage != nullptr)
        return itsVNPRhapPackage;
    if (itsOwnedVNPClass_back != nullptr)
        return itsOwnedVNPClass_back;
    return itsVNPRhapFlowPort;
}
void VNPSUTClass::releaseOwnedElements() { VNPClass::releaseOwnedElements(); }
VNPRhapPackage* VNPSUTClass::getItsVNPRhapPackage() { return itsVNPRhapPackage; }
VNPInstance* VNPSUTClass::getItsOwnedVNPClass_back() { return itsOwnedVNPClass_back; }

bool ConsistencyCheck(VNPSUTClass*) { notYetBuilt("VNPADT::ConsistencyCheck(VNPSUTClass*)"); }

} // namespace VNPADT
