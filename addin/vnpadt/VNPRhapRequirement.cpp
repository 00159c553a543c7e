/*
 * Implements a requirement that can hang below different sorts of model element. It keeps one
 * pointer to its owner and answers most ownership questions by asking that owner. Those lookups
 * and deleteFromOwner need a non-null owner, while the constructor and getOwner also accept null.
 */
#include "VNPRhapRequirement.h"

#include "VNPPlaceholder.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

// Modifiability is taken from the owner at construction; a null owner gives false.
VNPRhapRequirement::VNPRhapRequirement(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPRhapRequirement::~VNPRhapRequirement() = default;

bool VNPRhapRequirement::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsVNPRhapRequirement(this); }
xmlNodePtr VNPRhapRequirement::getXml(bool) { notYetBuilt("VNPADT::VNPRhapRequirement::getXml"); }
const char* VNPRhapRequirement::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPRhapRequirement::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPRhapRequirement::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
VNPRhapPackage* VNPRhapRequirement::getOwningVNPRhapPackage() {
    // The direct owner is tested first because the nearest package may be the owner itself. A
    // project passes this test too, since its isKindOf accepts 48.
    if (itsVNPRhapModelElement->isKindOf(48))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPRhapRequirement::getKind() const { return 51; }
bool VNPRhapRequirement::isKindOf(std::int32_t kind) const { return kind == 51 || VNPRhapModelElement::isKindOf(kind); }
VNPRhapUnit* VNPRhapRequirement::getOwningVNPRhapUnit() {
    // Without this test a requirement directly inside package B, itself inside A, would get A,
    // because a package reports its parent as its owning unit.
    if (itsVNPRhapModelElement->isKindOf(54))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPRhapRequirement::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(const VNPRhapRequirement*) { notYetBuilt("VNPADT::ConsistencyCheck(VNPRhapRequirement)"); }

} // namespace VNPADT
