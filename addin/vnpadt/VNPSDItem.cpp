/*
 * Supplies the common layer between VNPRhapModelElement and the diagram items built on it, such as
 * VNPSDOperand, VNPSDOperator and VNPSDTimeInterval. It adds kind 73 and an optional link to an
 * abstraction element, and passes naming, release and validity questions on to the base class.
 */
#include "VNPSDItem.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPSDItem::VNPSDItem(bool suppressModificationTracking, bool isModifiable)
    : VNPRhapModelElement(suppressModificationTracking, isModifiable) {}

VNPSDItem::~VNPSDItem() {}

const char* VNPSDItem::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDItem::getKind() const { return 73; }
bool VNPSDItem::isKindOf(std::int32_t kind) const { return kind == 73 || VNPRhapModelElement::isKindOf(kind); }
bool VNPSDItem::containsElementNamed(const std::string& name) { return VNPRhapModelElement::containsElementNamed(name); }
void VNPSDItem::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPSDItem::isValid() const { return VNPRhapModelElement::isValid(); }
// Follows the link one step only: if A links to B and B links to C, a call on A gives B. Without a
// link the item itself comes back, so the result is never null.
VNPSDItem* VNPSDItem::getAutosarAbstractionOrSelf() {
    return itsAutosarAbstraction != nullptr ? itsAutosarAbstraction : this;
}

xmlNodePtr VNPSDItem::getXml(bool) { notYetBuilt("VNPADT::VNPSDItem::getXml"); }
bool VNPSDItem::setItsAutosarAbstraction(VNPSDItem*) {
    notYetBuilt("VNPADT::VNPSDItem::setItsAutosarAbstraction");
}
bool ConsistencyCheck(const VNPSDItem*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDItem*)"); }

} // namespace VNPADT
