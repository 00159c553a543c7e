#include "VNPSDCondition.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSD.h"
#include "VNPSDLocation.h"

namespace VNPADT {

const char* VNPSDCondition::getSpecialKindText(std::int32_t value) {
    static const char* const texts[] = {"none", "sysml_precondition", "check_condition"};
    return value >= 0 && value <= 2 ? texts[value] : texts[0];
}

VNPSDCondition::VNPSDCondition(VNPSD* owner) : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}

VNPSDCondition::~VNPSDCondition() {}

const char* VNPSDCondition::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDCondition::getKind() const { return 64; }
bool VNPSDCondition::isKindOf(std::int32_t kind) const { return kind == 64 || VNPSDItem::isKindOf(kind); }
bool VNPSDCondition::containsElementNamed(const std::string& name) { return VNPSDItem::containsElementNamed(name); }
void VNPSDCondition::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPSDCondition::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDCondition::deleteFromOwner() { notYetBuilt("VNPADT::VNPSDCondition::deleteFromOwner"); }
xmlNodePtr VNPSDCondition::getXml(bool) { notYetBuilt("VNPADT::VNPSDCondition::getXml"); }
VNPTestModel* VNPSDCondition::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDCondition::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDCondition::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDCondition::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDCondition::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDCondition::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPSDCondition::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPSDCondition::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPSDCondition::getOwner() { notYetBuilt("VNPADT::VNPSDCondition::getOwner"); }
bool VNPSDCondition::detachVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDCondition::detachVNPSDLocation");
}
bool VNPSDCondition::setItsVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDCondition::setItsVNPSDLocation");
}
bool VNPSDCondition::addSourcelineToBody(const std::string&) {
    notYetBuilt("VNPADT::VNPSDCondition::addSourcelineToBody");
}
bool VNPSDCondition::changeSourceline(std::size_t, const std::string&) {
    notYetBuilt("VNPADT::VNPSDCondition::changeSourceline");
}
bool VNPSDCondition::removeSourcelineFromBody(std::size_t, std::size_t) {
    notYetBuilt("VNPADT::VNPSDCondition::removeSourcelineFromBody");
}
bool VNPSDCondition::clearBody(bool) { notYetBuilt("VNPADT::VNPSDCondition::clearBody"); }
bool VNPSDCondition::setIsSysmlPrecondition() {
    notYetBuilt("VNPADT::VNPSDCondition::setIsSysmlPrecondition");
}
bool VNPSDCondition::setIsCheckCondition() {
    notYetBuilt("VNPADT::VNPSDCondition::setIsCheckCondition");
}
bool ConsistencyCheck(const VNPSDCondition*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDCondition*)");
}
VNPSDCondition* CreateVNPSDCondition(VNPSD*) { notYetBuilt("VNPADT::CreateVNPSDCondition"); }

} // namespace VNPADT
