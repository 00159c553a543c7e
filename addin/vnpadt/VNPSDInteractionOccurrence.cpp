#include "VNPSDInteractionOccurrence.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSD.h"
#include "VNPSDInteractionOccurrenceTreeNode.h"
#include "VNPSDLocation.h"
#include "VNPSDOperand.h"
#include "VNPSDOperator.h"

namespace VNPADT {

VNPSDInteractionOccurrence::VNPSDInteractionOccurrence(VNPSD* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSD(owner) {}
VNPSDInteractionOccurrence::VNPSDInteractionOccurrence(VNPSDOperand* owner)
    : VNPSDItem(false, owner->getIsModifiable()), itsVNPSDOperand_back(owner) {}

VNPSDInteractionOccurrence::~VNPSDInteractionOccurrence() {}

const char* VNPSDInteractionOccurrence::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDInteractionOccurrence::getKind() const { return 71; }
bool VNPSDInteractionOccurrence::isKindOf(std::int32_t kind) const { return kind == 71 || VNPSDItem::isKindOf(kind); }
bool VNPSDInteractionOccurrence::containsElementNamed(const std::string& name) {
    return VNPSDItem::containsElementNamed(name);
}
void VNPSDInteractionOccurrence::releaseOwnedElements() { VNPSDItem::releaseOwnedElements(); }
bool VNPSDInteractionOccurrence::isValid() const { return VNPSDItem::isValid(); }

bool VNPSDInteractionOccurrence::deleteFromOwner() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::deleteFromOwner");
}
xmlNodePtr VNPSDInteractionOccurrence::getXml(bool) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::getXml");
}
VNPTestModel* VNPSDInteractionOccurrence::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDInteractionOccurrence::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDInteractionOccurrence::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPSDInteractionOccurrence::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPSDInteractionOccurrence::getOwner() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::getOwner");
}
bool VNPSDInteractionOccurrence::detachVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::detachVNPSDLocation");
}
bool VNPSDInteractionOccurrence::setItsReferencedSD(VNPSD*) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::setItsReferencedSD");
}
bool VNPSDInteractionOccurrence::setRefId(const std::string&) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::setRefId");
}
std::string VNPSDInteractionOccurrence::createUniqueRefId() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::createUniqueRefId");
}
bool VNPSDInteractionOccurrence::removeItsVNPSDInteractionOccurrenceTreeNode(VNPSDInteractionOccurrenceTreeNode*) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::removeItsVNPSDInteractionOccurrenceTreeNode");
}
bool VNPSDInteractionOccurrence::setItsVNPSDLocationBegin(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::setItsVNPSDLocationBegin");
}
bool VNPSDInteractionOccurrence::setItsVNPSDLocationEnd(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::setItsVNPSDLocationEnd");
}
bool VNPSDInteractionOccurrence::addItsVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::addItsVNPSDLocation");
}
bool VNPSDInteractionOccurrence::removeItsVNPSDLocation(VNPSDLocation*) {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::removeItsVNPSDLocation");
}
VNPSDInteractionOccurrence* VNPSDInteractionOccurrence::getAutosarAbstractionAsInteractionOccurrence() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::getAutosarAbstractionAsInteractionOccurrence");
}
VNPSDInteractionOccurrence* VNPSDInteractionOccurrence::getAutosarAbstractionOrSelf() {
    notYetBuilt("VNPADT::VNPSDInteractionOccurrence::getAutosarAbstractionOrSelf");
}
VNPSDInteractionOccurrence* findConcreteInteractionOccurrence(VNPSDInteractionOccurrence*, VNPSD*) {
    notYetBuilt("VNPADT::findConcreteInteractionOccurrence");
}
bool ConsistencyCheck(const VNPSDInteractionOccurrence*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDInteractionOccurrence*)");
}
VNPSDInteractionOccurrence* CreateVNPSDInteractionOccurrence(VNPSD*) {
    notYetBuilt("VNPADT::CreateVNPSDInteractionOccurrence");
}
VNPSDInteractionOccurrence* CreateVNPSDInteractionOccurrence(VNPSDOperand*) {
    notYetBuilt("VNPADT::CreateVNPSDInteractionOccurrence");
}

} // namespace VNPADT
