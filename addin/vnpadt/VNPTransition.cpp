/*
 * Sets up a transition inside its composite state and gives it its place among the model elements.
 * The constructor keeps the composite state and takes the modifiable flag from it. Kind, validity
 * and release then rest on the model element base, to which the transition adds its own kind
 * number, 96.
 */
#include "VNPTransition.h"

#include "VNPCompositeState.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPVertex.h"

namespace VNPADT {

// The owner is dereferenced in the initializer list, before a body could test it, so it must not
// be null. Its modifiable flag is read once, here. The false in front is the flag that VNPVertex
// passes to the same base as suppressModificationTracking.
VNPTransition::VNPTransition(VNPCompositeState* owner)
    : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPCompositeState(owner) {}

VNPTransition::~VNPTransition() {}

const char* VNPTransition::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPTransition::getKind() const { return 96; }
// 96 is accepted at once; a different number, say 97, is left to the model element base.
bool VNPTransition::isKindOf(std::int32_t kind) const { return kind == 96 || VNPRhapModelElement::isKindOf(kind); }
// Adds nothing to the base's release: the composite state stays untouched, since the transition
// only points back to it. The base must be named in the call, or the method would call itself
// without end.
void VNPTransition::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPTransition::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPTransition::deleteFromOwner() { notYetBuilt("VNPADT::VNPTransition::deleteFromOwner"); }
xmlNodePtr VNPTransition::getXml(bool) { notYetBuilt("VNPADT::VNPTransition::getXml"); }
VNPTestModel* VNPTransition::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPTransition::getOwningVNPTestModel");
}
VNPRhapProject* VNPTransition::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPTransition::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPTransition::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPTransition::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPTransition::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPTransition::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPTransition::getOwner() { notYetBuilt("VNPADT::VNPTransition::getOwner"); }
bool VNPTransition::setItsToVertex(VNPVertex*) { notYetBuilt("VNPADT::VNPTransition::setItsToVertex"); }
bool VNPTransition::setItsFromVertex(VNPVertex*) {
    notYetBuilt("VNPADT::VNPTransition::setItsFromVertex");
}
bool VNPTransition::setHierarchicalName(const std::string&) {
    notYetBuilt("VNPADT::VNPTransition::setHierarchicalName");
}
bool VNPTransition::setIsDefaultTransition(bool) {
    notYetBuilt("VNPADT::VNPTransition::setIsDefaultTransition");
}
bool VNPTransition::setIsInternal(bool) { notYetBuilt("VNPADT::VNPTransition::setIsInternal"); }
bool VNPTransition::isHierarchicalNameLessIgnoringCase(const VNPTransition*, const VNPTransition*) {
    notYetBuilt("VNPADT::VNPTransition::isHierarchicalNameLessIgnoringCase");
}
bool VNPTransition::compareHierarchicalNames(const VNPTransition*, const VNPTransition*, std::int32_t) {
    notYetBuilt("VNPADT::VNPTransition::compareHierarchicalNames");
}
bool ConsistencyCheck(const VNPTransition*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPTransition*)");
}
VNPTransition* CreateVNPTransition(VNPCompositeState*) { notYetBuilt("VNPADT::CreateVNPTransition"); }

} // namespace VNPADT
