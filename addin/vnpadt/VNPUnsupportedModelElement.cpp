/*
 * Hangs an element of kind 101 under another model element and answers questions about its place
 * through that owner. Model and project are asked of the owner directly; for package and unit the
 * owner itself is tried first.
 */
#include "VNPUnsupportedModelElement.h"

#include "VNPPlaceholder.h"
#include "VNPRhapPackage.h"
#include "VNPXml.h"

namespace VNPADT {

// A null owner is accepted here and makes the element not modifiable. The deletion and the
// getOwning methods dereference the owner, so they need one that is not null.
VNPUnsupportedModelElement::VNPUnsupportedModelElement(VNPRhapModelElement* owner)
    : VNPRhapModelElement(false, owner != nullptr && owner->getIsModifiable()), itsVNPRhapModelElement(owner) {}

VNPUnsupportedModelElement::~VNPUnsupportedModelElement() = default;

bool VNPUnsupportedModelElement::deleteFromOwner() { return itsVNPRhapModelElement->deleteItsVNPUnsupportedModelElement(this); }
xmlNodePtr VNPUnsupportedModelElement::getXml(bool) { notYetBuilt("VNPADT::VNPUnsupportedModelElement::getXml"); }
const char* VNPUnsupportedModelElement::getXmlId() { return VNPADT::getXmlId(this); }
VNPTestModel* VNPUnsupportedModelElement::getOwningVNPTestModel() { return itsVNPRhapModelElement->getOwningVNPTestModel(); }
VNPRhapProject* VNPUnsupportedModelElement::getOwningVNPRhapProject() { return itsVNPRhapModelElement->getOwningVNPRhapProject(); }
// If the owner counts as kind 48, it is the answer itself; otherwise the question goes on to it.
// The test is isKindOf, not getKind, so classes derived from the package can match.
VNPRhapPackage* VNPUnsupportedModelElement::getOwningVNPRhapPackage() {
    if (itsVNPRhapModelElement->isKindOf(48))
        return vnp_cast<VNPRhapPackage>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapPackage();
}
std::int32_t VNPUnsupportedModelElement::getKind() const { return 101; }
bool VNPUnsupportedModelElement::isKindOf(std::int32_t kind) const { return kind == 101 || VNPRhapModelElement::isKindOf(kind); }
// Same pattern as for the package, with kind 54 for the unit.
VNPRhapUnit* VNPUnsupportedModelElement::getOwningVNPRhapUnit() {
    if (itsVNPRhapModelElement->isKindOf(54))
        return vnp_cast<VNPRhapUnit>(itsVNPRhapModelElement);
    return itsVNPRhapModelElement->getOwningVNPRhapUnit();
}
VNPRhapModelElement* VNPUnsupportedModelElement::getOwner() { return itsVNPRhapModelElement; }

} // namespace VNPADT

namespace VNPADT {

bool ConsistencyCheck(const VNPUnsupportedModelElement*) { notYetBuilt("VNPADT::ConsistencyCheck(VNPUnsupportedModelElement)"); }

} // namespace VNPADT
