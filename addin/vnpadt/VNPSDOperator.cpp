#include "VNPSDOperator.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSD.h"
#include "VNPSDLocation.h"
#include "VNPSDOperand.h"

namespace VNPADT {

const char* VNPSDOperator::getOperatorKindText(std::int32_t value) {
    static const char* const texts[] = {"alt", "opt", "loop", "parallel", "consider", "break", "unsupported"};
    return value >= 0 && value <= 6 ? texts[value] : nullptr;
}

VNPSDOperator::VNPSDOperator(VNPSD* owner) : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}
VNPSDOperator::VNPSDOperator(VNPSDOperand* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSDOperand_back(owner) {}

VNPSDOperator::~VNPSDOperator() {}

const char* VNPSDOperator::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDOperator::getKind() const { return 78; }
bool VNPSDOperator::isKindOf(std::int32_t kind) const { return kind == 78 || VNPSDItem::isKindOf(kind); }
bool VNPSDOperator::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDOperator::deleteFromOwner() { notYetBuilt("VNPADT::VNPSDOperator::deleteFromOwner"); }
xmlNodePtr VNPSDOperator::getXml(bool) { notYetBuilt("VNPADT::VNPSDOperator::getXml"); }
VNPTestModel* VNPSDOperator::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDOperator::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDOperator::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDOperator::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDOperator::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDOperator::getOwningVNPRhapPackage");
}
bool VNPSDOperator::containsElementNamed(const std::string&) {
    notYetBuilt("VNPADT::VNPSDOperator::containsElementNamed");
}
VNPRhapUnit* VNPSDOperator::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPSDOperator::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPSDOperator::getOwner() { notYetBuilt("VNPADT::VNPSDOperator::getOwner"); }
void VNPSDOperator::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPSDOperator::releaseOwnedElements");
}
bool VNPSDOperator::detachVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDOperator::detachVNPSDLocation");
}
bool VNPSDOperator::setItsVNPSDLocationBegin(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDOperator::setItsVNPSDLocationBegin");
}
bool VNPSDOperator::setItsVNPSDLocationEnd(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDOperator::setItsVNPSDLocationEnd");
}
bool VNPSDOperator::deleteItsVNPSDOperand(VNPSDOperand*) {
    notYetBuilt("VNPADT::VNPSDOperator::deleteItsVNPSDOperand");
}
bool VNPSDOperator::setOperatorKind(std::int32_t) {
    notYetBuilt("VNPADT::VNPSDOperator::setOperatorKind");
}
bool ConsistencyCheck(const VNPSDOperator*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDOperator*)");
}
VNPSDOperator* CreateVNPSDOperator(VNPSD*) { notYetBuilt("VNPADT::CreateVNPSDOperator"); }
VNPSDOperator* CreateVNPSDOperator(VNPSDOperand*) { notYetBuilt("VNPADT::CreateVNPSDOperator"); }

} // namespace VNPADT
