#include "VNPEventReception.h"

#include "VNPClass.h"
#include "VNPEvent.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

VNPEventReception::VNPEventReception(VNPClass* owner)
    : VNPRhapInterfaceItem(false, owner->getIsModifiable()), itsVNPClass(owner) {}

VNPEventReception::~VNPEventReception() {}

const char* VNPEventReception::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPEventReception::getKind() const { return 16; }
bool VNPEventReception::isKindOf(std::int32_t kind) const {
    return kind == 16 || VNPRhapInterfaceItem::isKindOf(kind);
}
bool VNPEventReception::containsElementNamed(const std::string& name) {
    return VNPRhapInterfaceItem::containsElementNamed(name);
}
void VNPEventReception::releaseOwnedElements() { VNPRhapInterfaceItem::releaseOwnedElements(); }
VNPClass* VNPEventReception::getOwningClass() { return itsVNPClass; }
bool VNPEventReception::isValid() const { return VNPRhapInterfaceItem::isValid(); }

bool VNPEventReception::deleteFromOwner() { notYetBuilt("VNPADT::VNPEventReception::deleteFromOwner"); }
xmlNodePtr VNPEventReception::getXml(bool) { notYetBuilt("VNPADT::VNPEventReception::getXml"); }
VNPTestModel* VNPEventReception::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPEventReception::getOwningVNPTestModel");
}
VNPRhapProject* VNPEventReception::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPEventReception::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPEventReception::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPEventReception::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPEventReception::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPEventReception::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPEventReception::getOwner() {
    notYetBuilt("VNPADT::VNPEventReception::getOwner");
}
bool VNPEventReception::setItsVNPEvent(VNPEvent*) {
    notYetBuilt("VNPADT::VNPEventReception::setItsVNPEvent");
}
bool ConsistencyCheck(const VNPEventReception*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPEventReception*)");
}
VNPEventReception* CreateVNPEventReception(VNPClass*) {
    notYetBuilt("VNPADT::CreateVNPEventReception");
}

} // namespace VNPADT
