#include "VNPEvent.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPRhapAcceptEventAction.h"
#include "VNPRhapPackage.h"

namespace VNPADT {

VNPEvent::VNPEvent(VNPRhapPackage* owner)
    : VNPRhapInterfaceItem(false, owner->getIsModifiable()), itsVNPRhapPackage(owner) {}

VNPEvent::~VNPEvent() {}

const char* VNPEvent::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPEvent::getKind() const { return 15; }
bool VNPEvent::isKindOf(std::int32_t kind) const { return kind == 15 || VNPRhapInterfaceItem::isKindOf(kind); }
bool VNPEvent::containsElementNamed(const std::string& name) {
    return VNPRhapInterfaceItem::containsElementNamed(name);
}
void VNPEvent::releaseOwnedElements() { VNPRhapInterfaceItem::releaseOwnedElements(); }
bool VNPEvent::isValid() const { return VNPRhapInterfaceItem::isValid(); }

bool VNPEvent::deleteFromOwner() { notYetBuilt("VNPADT::VNPEvent::deleteFromOwner"); }
xmlNodePtr VNPEvent::getXml(bool) { notYetBuilt("VNPADT::VNPEvent::getXml"); }
VNPTestModel* VNPEvent::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPEvent::getOwningVNPTestModel");
}
VNPRhapProject* VNPEvent::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPEvent::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPEvent::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPEvent::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPEvent::getOwningVNPRhapUnit() { notYetBuilt("VNPADT::VNPEvent::getOwningVNPRhapUnit"); }
VNPRhapModelElement* VNPEvent::getOwner() { notYetBuilt("VNPADT::VNPEvent::getOwner"); }
bool VNPEvent::setItsBaseEvent(VNPEvent*) { notYetBuilt("VNPADT::VNPEvent::setItsBaseEvent"); }
bool VNPEvent::removeItsBaseEvent_back(VNPEvent*) {
    notYetBuilt("VNPADT::VNPEvent::removeItsBaseEvent_back");
}
bool ConsistencyCheck(const VNPEvent*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPEvent*)"); }
VNPEvent* CreateVNPEvent(VNPRhapPackage*) { notYetBuilt("VNPADT::CreateVNPEvent"); }

} // namespace VNPADT
