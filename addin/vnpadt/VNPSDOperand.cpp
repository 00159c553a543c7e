/*
 * Represents an operand, the level between an operator and the items nested in it. Each operand
 * keeps a back pointer to the VNPSDOperator it was built for, while an operator may in turn have
 * an operand as its owner, so the two classes can nest in turn. Kind and validity build on
 * VNPSDItem.
 */
#include "VNPSDOperand.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSDInteractionOccurrence.h"
#include "VNPSDOperator.h"

namespace VNPADT {

// The operator must not be null, because its modifiable flag is read before the back pointer is
// stored. The flag is copied at this moment, so the operand starts with the setting its operator
// had when it was built.
VNPSDOperand::VNPSDOperand(VNPSDOperator* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSDOperator_back(owner) {}

VNPSDOperand::~VNPSDOperand() {}

const char* VNPSDOperand::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDOperand::getKind() const { return 77; }
// Runs up the class chain: 77 matches here, 73 matches in VNPSDItem, and other values go on to
// VNPRhapModelElement.
bool VNPSDOperand::isKindOf(std::int32_t kind) const { return kind == 77 || VNPSDItem::isKindOf(kind); }
// Ignores the location and answers false. VNPSDOperator and VNPSDTimeInterval differ: they clear
// their begin and end pointers and answer true.
bool VNPSDOperand::detachVNPSDLocation(VNPSDLocation*) { return false; }
bool VNPSDOperand::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDOperand::deleteFromOwner() { notYetBuilt("VNPADT::VNPSDOperand::deleteFromOwner"); }
xmlNodePtr VNPSDOperand::getXml(bool) { notYetBuilt("VNPADT::VNPSDOperand::getXml"); }
VNPTestModel* VNPSDOperand::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDOperand::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDOperand::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDOperand::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDOperand::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDOperand::getOwningVNPRhapPackage");
}
bool VNPSDOperand::containsElementNamed(const std::string&) {
    notYetBuilt("VNPADT::VNPSDOperand::containsElementNamed");
}
VNPRhapUnit* VNPSDOperand::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPSDOperand::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPSDOperand::getOwner() { notYetBuilt("VNPADT::VNPSDOperand::getOwner"); }
void VNPSDOperand::releaseOwnedElements() { notYetBuilt("VNPADT::VNPSDOperand::releaseOwnedElements"); }
bool VNPSDOperand::setConstraint(const std::string&) {
    notYetBuilt("VNPADT::VNPSDOperand::setConstraint");
}
bool VNPSDOperand::addItsVNPSDItem(VNPSDItem*) { notYetBuilt("VNPADT::VNPSDOperand::addItsVNPSDItem"); }
bool VNPSDOperand::removeItsVNPSDItem(VNPSDItem*) {
    notYetBuilt("VNPADT::VNPSDOperand::removeItsVNPSDItem");
}
bool VNPSDOperand::deleteItsVNPSDOperator(VNPSDOperator*) {
    notYetBuilt("VNPADT::VNPSDOperand::deleteItsVNPSDOperator");
}
bool VNPSDOperand::deleteItsVNPSDInteractionOccurrence(VNPSDInteractionOccurrence*) {
    notYetBuilt("VNPADT::VNPSDOperand::deleteItsVNPSDInteractionOccurrence");
}
bool ConsistencyCheck(const VNPSDOperand*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDOperand*)");
}
VNPSDOperand* CreateVNPSDOperand(VNPSDOperator*) { notYetBuilt("VNPADT::CreateVNPSDOperand"); }

} // namespace VNPADT
