/*
 * Implements a state element of kind 81 on top of VNPVertex. A state is built either under a
 * composite state, which supplies its modifiable flag, or from two flags given by the caller.
 * Validity and the wider kind test are left to the vertex base.
 */
#include "VNPState.h"

#include "VNPCompositeState.h"
#include "VNPConnector.h"
#include "VNPPlaceholder.h"
#include "VNPXml.h"

namespace VNPADT {

// The owner is dereferenced while the base is being built, so it must not be null.
VNPState::VNPState(VNPCompositeState* owner)
    : VNPVertex(false, owner->getIsModifiable()), itsVNPCompositeState(owner) {}
// Takes both flags from the caller and sets no composite state link here, so code using this
// constructor cannot count on that link being filled.
VNPState::VNPState(bool suppressModificationTracking, bool isModifiable)
    : VNPVertex(suppressModificationTracking, isModifiable) {}

VNPState::~VNPState() {}

// The namespace qualifier is needed: inside the class a plain getXmlId would find this member,
// which takes no argument.
const char* VNPState::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPState::getKind() const { return 81; }
// Kind 81 matches directly; other numbers are passed to VNPVertex, so tests for a base kind hold
// too.
bool VNPState::isKindOf(std::int32_t kind) const { return kind == 81 || VNPVertex::isKindOf(kind); }
bool VNPState::isValid() const { return VNPVertex::isValid(); }

bool VNPState::deleteFromOwner() { notYetBuilt("VNPADT::VNPState::deleteFromOwner"); }
xmlNodePtr VNPState::getXml(bool) { notYetBuilt("VNPADT::VNPState::getXml"); }
VNPTestModel* VNPState::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPState::getOwningVNPTestModel");
}
VNPRhapProject* VNPState::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPState::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPState::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPState::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPState::getOwningVNPRhapUnit() { notYetBuilt("VNPADT::VNPState::getOwningVNPRhapUnit"); }
VNPRhapModelElement* VNPState::getOwner() { notYetBuilt("VNPADT::VNPState::getOwner"); }
void VNPState::releaseOwnedElements() { notYetBuilt("VNPADT::VNPState::releaseOwnedElements"); }
VNPState* VNPState::getOwningState() { notYetBuilt("VNPADT::VNPState::getOwningState"); }
VNPStatechart* VNPState::getOwningVNPStatechart() {
    notYetBuilt("VNPADT::VNPState::getOwningVNPStatechart");
}
bool VNPState::deleteItsVNPConnector(VNPConnector*) {
    notYetBuilt("VNPADT::VNPState::deleteItsVNPConnector");
}
bool ConsistencyCheck(const VNPState*) { notYetBuilt("VNPADT::ConsistencyCheck(const VNPState*)"); }
VNPState* CreateVNPState(VNPCompositeState*) { notYetBuilt("VNPADT::CreateVNPState"); }

} // namespace VNPADT
