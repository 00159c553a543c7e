#include "VNPUninterpretedSDItem.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSD.h"
#include "VNPSDLocation.h"

namespace VNPADT {

VNPUninterpretedSDItem::VNPUninterpretedSDItem(VNPSD* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

VNPUninterpretedSDItem::~VNPUninterpretedSDItem() {}

const char* VNPUninterpretedSDItem::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPUninterpretedSDItem::getKind() const { return 99; }
bool VNPUninterpretedSDItem::isKindOf(std::int32_t kind) const { return kind == 99 || VNPSDItem::isKindOf(kind); }
bool VNPUninterpretedSDItem::containsElementNamed(const std::string& name) {
    return VNPSDItem::containsElementNamed(name);
}
void VNPUninterpretedSDItem::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPUninterpretedSDItem::isValid() const { return VNPSDItem::isValid(); }

bool VNPUninterpretedSDItem::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPUninterpretedSDItem::deleteFromOwner");
}
xmlNodePtr VNPUninterpretedSDItem::getXml(bool) {
    notYetBuilt("VNPADT::VNPUninterpretedSDItem::getXml");
}
VNPTestModel* VNPUninterpretedSDItem::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPUninterpretedSDItem::getOwningVNPTestModel");
}
VNPRhapProject* VNPUninterpretedSDItem::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPUninterpretedSDItem::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPUninterpretedSDItem::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPUninterpretedSDItem::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPUninterpretedSDItem::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPUninterpretedSDItem::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPUninterpretedSDItem::getOwner() {
    notYetBuilt("VNPADT::VNPUninterpretedSDItem::getOwner");
}
bool VNPUninterpretedSDItem::detachVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPUninterpretedSDItem::detachVNPSDLocation");
}
bool VNPUninterpretedSDItem::addItsVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPUninterpretedSDItem::addItsVNPSDLocation");
}
bool VNPUninterpretedSDItem::removeItsVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPUninterpretedSDItem::removeItsVNPSDLocation");
}
bool ConsistencyCheck(const VNPUninterpretedSDItem*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPUninterpretedSDItem*)");
}
VNPUninterpretedSDItem* CreateVNPUninterpretedSDItem(VNPSD*) {
    notYetBuilt("VNPADT::CreateVNPUninterpretedSDItem");
}

} // namespace VNPADT
