#include "VNPCompositeState.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPStatechart.h"
#include "VNPTransition.h"

namespace VNPADT {

VNPCompositeState::VNPCompositeState(VNPCompositeState* owner) : VNPState(owner) {}
VNPCompositeState::VNPCompositeState(VNPStatechart* owner)
    : VNPState(false, owner->getIsModifiable()), itsVNPStatechart(owner) {}

VNPCompositeState::~VNPCompositeState() {}

const char* VNPCompositeState::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPCompositeState::getKind() const { return 9; }
bool VNPCompositeState::isKindOf(std::int32_t kind) const { return kind == 9 || VNPState::isKindOf(kind); }
bool VNPCompositeState::isValid() const { return VNPState::isValid(); }

bool VNPCompositeState::deleteFromOwner() { notYetBuilt("VNPADT::VNPCompositeState::deleteFromOwner"); }
xmlNodePtr VNPCompositeState::getXml(bool) { notYetBuilt("VNPADT::VNPCompositeState::getXml"); }
VNPTestModel* VNPCompositeState::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPCompositeState::getOwningVNPTestModel");
}
VNPRhapProject* VNPCompositeState::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPCompositeState::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPCompositeState::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPCompositeState::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPCompositeState::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPCompositeState::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPCompositeState::getOwner() {
    notYetBuilt("VNPADT::VNPCompositeState::getOwner");
}
void VNPCompositeState::releaseOwnedElements() {
    notYetBuilt("VNPADT::VNPCompositeState::releaseOwnedElements");
}
bool VNPCompositeState::setIsRootState(bool) {
    notYetBuilt("VNPADT::VNPCompositeState::setIsRootState");
}
bool VNPCompositeState::deleteItsVNPState(VNPState*) {
    notYetBuilt("VNPADT::VNPCompositeState::deleteItsVNPState");
}
bool VNPCompositeState::deleteItsVNPTransition(VNPTransition*) {
    notYetBuilt("VNPADT::VNPCompositeState::deleteItsVNPTransition");
}
bool VNPCompositeState::deleteItsSubStatechart() {
    notYetBuilt("VNPADT::VNPCompositeState::deleteItsSubStatechart");
}
bool ConsistencyCheck(const VNPCompositeState*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPCompositeState*)");
}
VNPCompositeState* CreateVNPCompositeState(VNPStatechart*) {
    notYetBuilt("VNPADT::CreateVNPCompositeState");
}
VNPCompositeState* CreateVNPCompositeState(VNPCompositeState*) {
    notYetBuilt("VNPADT::CreateVNPCompositeState");
}

} // namespace VNPADT
