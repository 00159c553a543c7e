/*
 * Represents a location that belongs to a VNPSD diagram and takes its modifiability from it.
 * Operators and time intervals refer to such locations as their begin and end. Kind, release and
 * validity handling extend or forward to VNPRhapModelElement.
 */
#include "VNPSDLocation.h"

#include "VNPPlaceholder.h"
#include "VNPXml.h"
#include "VNPSD.h"

namespace VNPADT {

// The owner must not be null, since its modifiable flag is read while the base class is being set
// up. That value is taken once, at construction. The base is initialised before itsVNPSD, which is
// why the parameter is used here and not the member.
VNPSDLocation::VNPSDLocation(VNPSD* owner) : VNPRhapModelElement(false, owner->getIsModifiable()), itsVNPSD(owner) {}

VNPSDLocation::~VNPSDLocation() {}

const char* VNPSDLocation::getXmlId() { return VNPADT::getXmlId(this); }
std::int32_t VNPSDLocation::getKind() const { return 74; }
// Accepts 74 first, then whatever the base class accepts, so a location also passes tests for its
// more general kinds.
bool VNPSDLocation::isKindOf(std::int32_t kind) const { return kind == 74 || VNPRhapModelElement::isKindOf(kind); }
// The qualified call bypasses virtual dispatch; without the class prefix this override would call
// itself endlessly.
void VNPSDLocation::releaseOwnedElements() { VNPRhapModelElement::releaseOwnedElements(); }
bool VNPSDLocation::isValid() const { return VNPRhapModelElement::isValid(); }

bool VNPSDLocation::deleteFromOwner() { notYetBuilt("VNPADT::VNPSDLocation::deleteFromOwner"); }
xmlNodePtr VNPSDLocation::getXml(bool) { notYetBuilt("VNPADT::VNPSDLocation::getXml"); }
VNPTestModel* VNPSDLocation::getOwningVNPTestModel() {
    notYetBuilt("VNPADT::VNPSDLocation::getOwningVNPTestModel");
}
VNPRhapProject* VNPSDLocation::getOwningVNPRhapProject() {
    notYetBuilt("VNPADT::VNPSDLocation::getOwningVNPRhapProject");
}
VNPRhapPackage* VNPSDLocation::getOwningVNPRhapPackage() {
    notYetBuilt("VNPADT::VNPSDLocation::getOwningVNPRhapPackage");
}
VNPRhapUnit* VNPSDLocation::getOwningVNPRhapUnit() {
    notYetBuilt("VNPADT::VNPSDLocation::getOwningVNPRhapUnit");
}
VNPRhapModelElement* VNPSDLocation::getOwner() { notYetBuilt("VNPADT::VNPSDLocation::getOwner"); }
bool VNPSDLocation::setItsVNPSDInstLine(VNPSDInstLine*) {
    notYetBuilt("VNPADT::VNPSDLocation::setItsVNPSDInstLine");
}
std::list<VNPLocationInIOTN*> VNPSDLocation::getItsVNPLocationInIOTNOfSDInstance(const VNPSDInstance*) const {
    notYetBuilt("VNPADT::VNPSDLocation::getItsVNPLocationInIOTNOfSDInstance");
}
bool ConsistencyCheck(const VNPSDLocation*) {
    notYetBuilt("VNPADT::ConsistencyCheck(const VNPSDLocation*)");
}
VNPSDLocation* CreateVNPSDLocation(VNPSD*) { notYetBuilt("VNPADT::CreateVNPSDLocation"); }

} // namespace VNPADT
